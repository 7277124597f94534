#pragma once

#include <QString>

#include <cstdio>

// One line on standard output per host call; the example's check reads them.
inline void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
