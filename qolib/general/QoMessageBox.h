#pragma once
// The library's message box and the dialog seam of its modal dialogs live in platform/ui (MessageBox.h), so
// that every layer above it shows its boxes through the one seam that tests answer.

#include "MessageBox.h"
