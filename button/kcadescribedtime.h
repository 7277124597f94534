#pragma once

#include <QLocale>
#include <QString>

namespace zizuredarazar {

// The update-time line of a button's description for the last time described,
// in the locale and the wording it was formatted in: formatting a local time
// is the dearest part of a description, and most pushes keep the time.
class KCADescribedTime {
public:
    QString line(const QString& newCloudVersionTime);

private:
    QString value;
    QLocale locale;
    QString wording;
    QString formatted;
};

} // namespace zizuredarazar
