// Test helper: database files made from a list of statements, in a
// temporary folder (ScopedTempFolder) the test owns.
#pragma once

#include "dbengine/testing/test_db.h"
#include "platform/testing/test_support.h"
