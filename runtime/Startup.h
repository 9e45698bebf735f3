#pragma once
// The run time's start-up, before the program's start routine builds anything. The process
// entry point beside it calls the program's start routine.

// OLE for the GUI thread, current directory = the executable's folder, declared-function
// table, support libraries connected, form description read and handlers resolved; a second
// call does nothing. A description that cannot be read is fatal: "载入窗口模板数据段出错!".
void InitializeRuntime();
