#pragma once
#include <string>
#include "window/screen.h"
#include <QString>
#include "unknown/thing.h"
