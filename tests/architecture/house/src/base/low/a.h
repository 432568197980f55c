#pragma once
#include "base/high/b.h"
