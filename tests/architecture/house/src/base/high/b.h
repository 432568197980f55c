#pragma once
#include "base/low/a.h"
