#pragma once

// The slice synthesiser in one include: the synthesiser, its voices and its sound.
#include "engine/Slicer.h"
#include "engine/SlicerSound.h"
#include "engine/SlicerVoice.h"
