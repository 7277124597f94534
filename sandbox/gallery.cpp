/*
 * Draws a sheet of the module's button in its display types, one row per type and one column per
 * style, scale and direction. render() runs in the parent: for each column it writes a profile,
 * starts a child sandbox and waits for it, then reads the pictures back and composes them.
 * renderColumn() is the child's half: it pushes each row's state to a fresh window and saves a
 * grab of the button. The halves share no memory; they meet in a folder per column and in file
 * names made from the row's type, so both must work from the same rows().
 */
#include "gallery.h"

#include "documentwindow.h"
#include "hostlook.h"
#include "pngfile.h"
#include "sandboxhost.h"

#include "platform/hostplatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>

static QJsonObject cloud(int a, int m, int minor = 0) {
    return QJsonObject{{QStringLiteral("assistState"), a},
                       {QStringLiteral("majorState"), m},
                       {QStringLiteral("minorState"), minor}};
}

// Nests the state as the push form of the control window does, but without isNew. The defaults
// mean no lock and no changes, so a row spells out just what sets it apart.
static QJsonObject stateOf(const QJsonObject& cloudState, int lockType = 0, bool dirty = false) {
    return QJsonObject{
        {QStringLiteral("cloudState"), cloudState},
        {QStringLiteral("lockInfo"), QJsonObject{{QStringLiteral("lockType"), lockType}}},
        {QStringLiteral("modifyInfo"), QJsonObject{{QStringLiteral("isDirty"), dirty}}}};
}

// The type also names the row's window, document and picture, so it must be unique: two rows with
// one type would overwrite each other's files.
QList<Gallery::Row> Gallery::rows() {
    const QJsonObject withId{{QStringLiteral("fileId"), QStringLiteral("f-1001")}};
    QJsonObject synced = withId;
    // Today at 10:42 local time, as seconds in text form. The clock time is fixed, while the date
    // follows the day of the run.
    synced.insert(
        QStringLiteral("newCloudVersionTime"),
        QString::number(QDateTime(QDate::currentDate(), QTime(10, 42)).toSecsSinceEpoch()));
    QJsonObject history = withId;
    history.insert(QStringLiteral("historyId"), QStringLiteral("h-7"));
    return {
        {1, "1 Querying", withId, stateOf(cloud(1, 4))},
        {2, "2 NotUploaded", QJsonObject(), stateOf(cloud(2, 3, 300))},
        {3, "3 Conflict", withId, stateOf(cloud(2, 10))},
        {4, "4 Error", withId, stateOf(cloud(2, 1, 100))},
        {5, "5 Synced", synced, stateOf(cloud(2, 6))},
        {6, "6 Uploading", withId, stateOf(cloud(2, 13))},
        {7, "7 Downloading", withId, stateOf(cloud(2, 16))},
        {8, "8 NeedsUpdate", withId, stateOf(cloud(2, 7))},
        {100, "100 HistoryVersion", history, stateOf(cloud(2, 6))},
        {101, "101 Collaborating", withId, stateOf(cloud(2, 6), 2)},
        {102, "102 Locked", withId, stateOf(cloud(2, 6), 3)},
        {103, "103 Offline", withId, stateOf(cloud(2, 21))},
        {104, "104 SpaceFull", withId, stateOf(cloud(2, 6, 600))},
    };
}

// The order is that of the sheet from left to right. render() also uses the position as the number
// in a column's profile, data and picture folder names.
QList<Gallery::Column> Gallery::columns() {
    return {{QStringLiteral("classic"), 1, false},     {QStringLiteral("classic"), 2, false},
            {QStringLiteral("sync-assist"), 1, false}, {QStringLiteral("sync-assist"), 2, false},
            {QStringLiteral("2024"), 1, false},        {QStringLiteral("2024"), 2, false},
            {QStringLiteral("classic"), 1.5, false},   {QStringLiteral("2024"), 1.5, false},
            {QStringLiteral("classic"), 1, true},      {QStringLiteral("2024"), 1, true}};
}

QString Gallery::Column::title() const {
    // Whole scales read as "classic 2x", others as a percentage: 1.5 gives "classic 150 %". A
    // right-to-left column ends in "RTL", as in "2024 1x RTL".
    const bool whole = qFuzzyCompare(scale, std::round(scale));
    const QString size =
        whole ? QStringLiteral("%1x").arg(scale) : QStringLiteral("%1 %").arg(qRound(scale * 100));
    return QStringLiteral("%1 %2%3").arg(style, size,
                                         rightToLeft ? QStringLiteral(" RTL") : QString());
}

// A sandbox started at 125 % draws its 2x column at 250 %.
QString Gallery::childScaleFactor(const QString& parentScaleFactor, double columnScale) {
    bool ok = false;
    // An unset, unreadable or non-positive factor counts as 1: an empty string with a 1.5 column
    // gives "1.5", while "1.5" with a 2x column gives "3".
    const double base = parentScaleFactor.toDouble(&ok);
    return QString::number((ok && base > 0 ? base : 1.0) * columnScale);
}

// The sandbox's own direction reaches every column; the right-to-left columns
// are right to left in any case.
QStringList Gallery::childArguments(const Column& column) {
    QStringList args = HostLook::childArguments();
    if (column.rightToLeft && !args.contains(QStringLiteral("-reverse")))
        args << QStringLiteral("-reverse");
    return args;
}

// Writes the same keys for every style, the unwanted ones as false. Otherwise a switch that is on
// in the host's profile would show through in the other columns. For "classic" they are all false.
QJsonObject Gallery::styleProfile(const QString& style) {
    const bool syncAssist = style == QLatin1String("sync-assist");
    const bool style2024 = style == QLatin1String("2024");
    return QJsonObject{
        {QStringLiteral("kcmc.values.CooperationSyncAssist.force"), syncAssist},
        {QStringLiteral("product.useSyncAssist"), syncAssist},
        {QStringLiteral("product.useSyncAssistV2"), syncAssist},
        {QStringLiteral("kcmc.support.enable_cloud_style2024"), style2024},
        {QStringLiteral("kcmc.support.enable_cloud_style2024V2"), style2024},
        {QStringLiteral("kcmc.support.CloudStyle2024V2"), style2024},
    };
}

bool Gallery::isBlank(const QImage& image) {
    // A picture that is missing or cannot be read loads as a null image, so it counts as blank and
    // stops the sheet as well.
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Returns the child's exit code: 0 when the pictures were saved, 3 when the module did not start,
// 4 when at least one cell failed. render() takes anything but 0 as a failed column.
int Gallery::renderColumn(const QString& modulePath, const QString& folder) {
    SandboxHost host;
    QString error;
    if (!host.start(modulePath, &error)) {
        fprintf(stderr, "sandbox: %s\n", qPrintable(error));
        return 3;
    }
    QDir().mkpath(folder);
    int failures = 0;
    for (const Row& row : rows()) {
        const QString path = QStringLiteral("C:/Gallery/type%1.docx").arg(row.type);
        DocumentWindow* w = host.openWindow(QStringLiteral("type%1").arg(row.type), path);
        QAbstractButton* button = w->moduleButton();
        if (!button) {
            // Goes on with the other rows, so that one run makes as many pictures as it can; the
            // count still turns the exit code into 4.
            ++failures;
            continue;
        }
        w->show();
        // Lets the window be shown and laid out before the push, so the button is grabbed at its
        // real size.
        QApplication::processEvents();
        QJsonObject item = row.itemInfo;
        item.insert(QStringLiteral("filePath"), path);
        host.receiver()->updateStateMgrInfo(button, path, item, row.state, QJsonObject());
        // Posted events only: the state settles, and no timer can move a
        // running overlay past its first frame before the picture is taken.
        QCoreApplication::sendPostedEvents();
        // Only the module's button: the cell shows what the host's toolbar shows of it.
        const QImage cell = button->grab().toImage();
        if (!cell.save(QDir(folder).filePath(QStringLiteral("%1.png").arg(row.type))))
            ++failures;
        // The button's text is kept beside its picture. render() does not read it, and a text file
        // that cannot be opened is not counted as a failure.
        QFile text(QDir(folder).filePath(QStringLiteral("%1.txt").arg(row.type)));
        if (text.open(QIODevice::WriteOnly))
            text.write(button->text().toUtf8());
    }
    host.stop();
    return failures == 0 ? 0 : 4;
}

// Children run one after another, and the first that fails ends the run. The caller must pass a
// valid error pointer, since it is written to without a check.
bool Gallery::render(const QString& sandboxExe, const QString& modulePath, const QString& pngPath,
                     QString* error) {
    // Removed with its contents on return, on failure too, so the pictures have to be loaded
    // before then.
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    const QList<Column> cols = columns();
    for (int c = 0; c < cols.size(); ++c) {
        QJsonObject profile = hostplatform::profile();
        const QJsonObject style = styleProfile(cols[c].style);
        const QString profilePath = work.filePath(QStringLiteral("profile%1.json").arg(c));
        // The child starts from the host's profile, with the column's style and scale.
        {
            hostplatform::setProfile(profile);
            // The process-wide profile serves as scratch space: the column's values are set on it,
            // it is written to a file, and the host's profile is put back. The next column
            // therefore starts from the same base.
            for (auto it = style.begin(); it != style.end(); ++it)
                hostplatform::setValue(it.key(), it.value());
            // A host that pins its scale in the profile has the column's on top.
            const QJsonValue pinned = profile.value(QStringLiteral("dpiScale"));
            // A host pinned at 1.25 gets 2.5 for its 2x column. Without a positive number there,
            // the key is left alone and the scale comes from QT_SCALE_FACTOR.
            if (pinned.isDouble() && pinned.toDouble() > 0)
                hostplatform::setValue(QStringLiteral("dpiScale"),
                                       pinned.toDouble() * cols[c].scale);
            hostplatform::setValue(QStringLiteral("dataDir"),
                                   work.filePath(QStringLiteral("data%1").arg(c)));
            // The file lives no longer than this block. Its end closes the file and so flushes it,
            // which must happen before the child reads the profile.
            QFile f(profilePath);
            if (!f.open(QIODevice::WriteOnly)) {
                *error = QStringLiteral("cannot write %1").arg(profilePath);
                // The early return needs the restore too, or this process would go on with the
                // column's style and data folder.
                hostplatform::setProfile(profile);
                return false;
            }
            f.write(QJsonDocument(hostplatform::profile()).toJson());
            hostplatform::setProfile(profile);
        }
        QProcess child;
        // A fresh copy of the sandbox's own environment per column, so the scale factors of
        // earlier columns do not multiply up.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOST_PLATFORM_PROFILE"), profilePath);
        // Keeps the child's windows off the screen.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"),
                   childScaleFactor(env.value(QStringLiteral("QT_SCALE_FACTOR")), cols[c].scale));
        child.setProcessEnvironment(env);
        // What the child prints to stderr, such as the reason the module did not start, comes out
        // on the sandbox's own stderr.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args = childArguments(cols[c]);
        args << QStringLiteral("--module") << modulePath << QStringLiteral("--gallery-column")
             << work.filePath(QStringLiteral("col%1").arg(c));
        child.start(sandboxExe, args);
        // False after two minutes, and also when the child never started. The exit code has a
        // meaning only after a normal exit, so the status is checked before it.
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            *error = QStringLiteral("the gallery column %1 failed (exit %2)")
                         .arg(cols[c].title())
                         .arg(child.exitCode());
            return false;
        }
    }

    // Compose: a header row, a label column, one cell per type and column.
    const QList<Row> rowList = rows();
    const int labelWidth = 170, headerHeight = 34, pad = 12;
    QVector<int> colWidth(cols.size(), 0);
    QVector<int> rowHeight(rowList.size(), 0);
    // The pictures are kept because the sheet's size depends on them: this pass loads and
    // measures, the later ones draw.
    QVector<QVector<QImage>> cells(rowList.size(), QVector<QImage>(cols.size()));
    for (int r = 0; r < rowList.size(); ++r) {
        for (int c = 0; c < cols.size(); ++c) {
            const QString file = QDir(work.filePath(QStringLiteral("col%1").arg(c)))
                                     .filePath(QStringLiteral("%1.png").arg(rowList[r].type));
            // Drawn in the child's device pixels: the cell shows what the
            // screen shows at that scale.
            QImage img(file);
            img.setDevicePixelRatio(1.0);
            if (isBlank(img)) {
                *error = QStringLiteral("blank gallery cell: type %1, %2")
                             .arg(rowList[r].type)
                             .arg(cols[c].title());
                return false;
            }
            cells[r][c] = img;
            // A picture 100 wide asks for 100 + 2 * 12 = 124, and the widest in the column
            // decides.
            colWidth[c] = qMax(colWidth[c], img.width() + 2 * pad);
            rowHeight[r] = qMax(rowHeight[r], img.height() + 2 * pad);
        }
    }
    int width = labelWidth, height = headerHeight;
    for (int w : colWidth)
        width += qMax(w, 130);
    for (int h : rowHeight)
        height += h;
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont bold = QApplication::font();
    bold.setBold(true);
    p.setFont(bold);
    int x = labelWidth;
    for (int c = 0; c < cols.size(); ++c) {
        const int w = qMax(colWidth[c], 130);
        p.drawText(QRect(x, 0, w, headerHeight), Qt::AlignCenter, cols[c].title());
        x += w;
    }
    p.setFont(QApplication::font());
    int y = headerHeight;
    for (int r = 0; r < rowList.size(); ++r) {
        p.setPen(QColor(0xdd, 0xe2, 0xea));
        p.drawLine(0, y, width, y);
        // The label would otherwise take the pale colour of the separator line.
        p.setPen(Qt::black);
        p.drawText(QRect(pad, y, labelWidth - pad, rowHeight[r]), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromLatin1(rowList[r].name));
        x = labelWidth;
        for (int c = 0; c < cols.size(); ++c) {
            const int w = qMax(colWidth[c], 130);
            const QImage& img = cells[r][c];
            // A white panel with half the padding around it: in a column 224 wide it is 212 wide
            // and starts 6 in.
            p.fillRect(QRect(x + pad / 2, y + pad / 2, w - pad, rowHeight[r] - pad), Qt::white);
            // Centred without scaling: a picture 100 wide in a column of 130 starts 15 in.
            p.drawImage(x + (w - img.width()) / 2, y + (rowHeight[r] - img.height()) / 2, img);
            x += w;
        }
        y += rowHeight[r];
    }
    // The painter must let go of the sheet before it is saved; its destructor would run only when
    // render() returns.
    p.end();
    QString reason;
    if (!PngFile::save(sheet, pngPath, &reason)) {
        *error = QStringLiteral("cannot write %1: %2").arg(pngPath, reason);
        return false;
    }
    return true;
}
