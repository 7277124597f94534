#include "logging.h"

#include "settings_p.h"

#include "host/kxlogger.h"

#include <climits>

namespace zizuredarazar {

namespace {

// What would end the line, forge a line of its own in a terminal or a log
// viewer, or turn the text around on screen.
bool mustEscape(QChar c) {
    const ushort u = c.unicode();
    if (c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029)
        return true;
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

void appendEscaped(QString& out, QChar c) {
    const ushort u = c.unicode();
    if (u < 0x100)
        out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
}

// Copies text, escaped, until the copy holds limit characters; returns how
// many characters of text it took.
int appendEscapedText(QString& out, const QString& text, int limit) {
    int i = 0;
    while (i < text.size() && out.size() < limit) {
        const QChar c = text.at(i);
        // A surrogate pair is copied whole, never cut in half.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(i + 1);
            i += 2;
            continue;
        }
        if (mustEscape(c))
            appendEscaped(out, c);
        else
            out += c;
        ++i;
    }
    return i;
}

QString escaped(const QString& text) {
    QString out;
    appendEscapedText(out, text, INT_MAX);
    return out;
}

} // namespace

bool logEnabled() {
    return logEnabledForProcess();
}

QString logValue(const QString& value) {
    QString out;
    out.reserve(qMin(value.size(), kLogValueLimit) + 32);
    const int taken = appendEscapedText(out, value, kLogValueLimit);
    if (taken < value.size())
        out += QStringLiteral("\u2026[cut, %1 characters]").arg(value.size());
    return out;
}

void logLine(const QString& where, const QString& message) {
    if (!logEnabledForProcess())
        return;
    // Both substituted in one pass, so a '%' inside where is not expanded again.
    KxLogger::writeInfo(QStringLiteral("virededurerozu"),
                        QStringLiteral("[%1]%2").arg(escaped(where), escaped(message)));
}

} // namespace zizuredarazar
