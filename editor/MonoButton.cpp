/*
 * Defines the Mono switch type's destructor out of line.
 */
#include "editor/MonoButton.h"

MonoButton::~MonoButton() = default;
