#include "core/store.h"
#include <QWidget>
#include "window/old.h"
