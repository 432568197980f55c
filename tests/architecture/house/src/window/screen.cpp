#include "core/store.h"
#include <QWidget>
#include "window/old.h"
#include "base/high/b.h"
