// A failure with a number and a description, the way the system's error
// object carries one. Graders catch it, log it through WriteScoreLog and go on.
// The class itself sits with the number rules (textnum), which throw it too.
#pragma once

#include "textnum/error.h"
