#pragma once
// The Installer's entry point and its (empty) lifecycle routines.

#include <cstdint>

int32_t StartInstaller();
int32_t InitializeProgram();
void OnProgramExit();
