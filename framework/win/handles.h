#pragma once
// The handle wrappers need nothing of the window layer and live in core/handles.h.
#include "core/handles.h"
