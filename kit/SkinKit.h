#pragma once
// The skinned-control kit: library 2 with the classes WindowEx (1), ButtonEx (2),
// LabelEx (3) and EditboxEx (14).

#include "runtime/Controls.h"

const SupportLibrary& SkinKitLibrary();
