#pragma once
// The start window's event handlers, in the order the form description names them.

#include <cstdint>

void OnWindowCreated();
void OnExtractProgress(int32_t percentage);
void OnInstallClicked();
void OnBrowseClicked();
