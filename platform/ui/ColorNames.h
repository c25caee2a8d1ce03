#pragma once
// The class library's named colours as a list (for code that declares them, such as the script host).

#include "Graphics.h"

#include <QList>
#include <QString>
#include <utility>

// Every named colour ("clBlack", ...) with its value, in the class library's order.
QList<std::pair<QString, TColor>> ColorNameList();
