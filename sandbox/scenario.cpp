/*
 * Turns scenario text into checked steps. load() reads a bounded file and passes it to parse(),
 * which takes it line by line: JSON first, then checkStep() against the table of rules, then the
 * replacement of time strings, and last checkReopen() against the windows opened so far. The first
 * bad line ends the parse and empties the list, so a caller gets the whole story or none of it.
 * The player relies on these checks and reads arguments without testing their types again.
 */
#include "scenario.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace {

enum class Kind { String, Object, WholeNumber, Bool };

// One argument that a call may take. min and max are read for WholeNumber alone, so such a field
// has to set both: left out, they allow nothing but 0.
struct Field {
    const char* name;
    Kind kind;
    bool required;
    // The range of a whole number.
    double min = 0;
    double max = 0;
};

struct CallRule {
    const char* call;
    QList<Field> fields;
    // True where "window" and "path" are each optional but one of them has to be there, which the
    // required flag of a single field cannot express.
    bool needsWindowOrPath;
};

// The one list of accepted calls and arguments. A new argument has to be entered here, or
// checkStep() rejects it as unknown; a new call also needs its branch in the player.
const QList<CallRule>& rules() {
    static const QList<CallRule> table = {
        {"openWindow", {{"window", Kind::String, true}, {"path", Kind::String, true}}, false},
        {"updateStateMgrInfo",
         {{"window", Kind::String, true},
          {"path", Kind::String, false},
          {"itemInfo", Kind::Object, true},
          {"state", Kind::Object, true},
          {"extra", Kind::Object, false},
          {"thread", Kind::String, false}},
         false},
        {"updateCloudState",
         {{"window", Kind::String, false},
          {"path", Kind::String, false},
          {"cloudState", Kind::Object, true},
          {"extra", Kind::Object, false},
          {"thread", Kind::String, false}},
         true},
        {"updateModifyInfo",
         {{"window", Kind::String, false},
          {"path", Kind::String, false},
          {"cloudState", Kind::Object, true},
          {"modifyInfo", Kind::Object, true},
          {"extra", Kind::Object, false},
          {"thread", Kind::String, false}},
         true},
        {"updateLockInfo",
         {{"window", Kind::String, false},
          {"path", Kind::String, false},
          {"cloudState", Kind::Object, true},
          {"lockInfo", Kind::Object, true},
          {"extra", Kind::Object, false},
          {"thread", Kind::String, false}},
         true},
        {"removeStateMgrInfo",
         {{"window", Kind::String, false}, {"path", Kind::String, false}},
         true},
        {"setCloudData",
         {{"useVersionPanel", Kind::Bool, false},
          {"fileId", Kind::String, false},
          {"locked", Kind::Bool, false}},
         false},
        {"wait", {{"ms", Kind::WholeNumber, true, 0, Scenario::maxWaitMs}}, false},
        {"click", {{"window", Kind::String, true}}, false},
        {"resize",
         {{"window", Kind::String, true},
          {"width", Kind::WholeNumber, true, 1, Scenario::maxWindowSide},
          {"height", Kind::WholeNumber, true, 1, Scenario::maxWindowSide}},
         false},
        {"screenshot",
         {{"name", Kind::String, true},
          {"window", Kind::String, false},
          {"expectText", Kind::String, false},
          {"animated", Kind::Bool, false}},
         false},
    };
    return table;
}

// JSON numbers are doubles; the player hands them to int parameters, which
// would turn 2500.5 into 2500 and 3000000000 into nonsense.
bool isWholeNumberIn(const QJsonValue& v, const Field& f) {
    const double d = v.toDouble();
    return v.isDouble() && std::floor(d) == d && d >= f.min && d <= f.max;
}

bool hasKind(const QJsonValue& v, const Field& f) {
    switch (f.kind) {
    case Kind::String:
        return v.isString();
    case Kind::Object:
        return v.isObject();
    case Kind::WholeNumber:
        return isWholeNumberIn(v, f);
    case Kind::Bool:
        return v.isBool();
    }
    return false;
}

// Completes the sentence "must be ..." in checkStep(); a bad "ms" reads "must be a whole number
// from 0 to 86400000". The casts print the bounds as integers.
QString kindName(const Field& f) {
    switch (f.kind) {
    case Kind::String:
        return QStringLiteral("a string");
    case Kind::Object:
        return QStringLiteral("an object");
    case Kind::WholeNumber:
        return QStringLiteral("a whole number from %1 to %2").arg(qint64(f.min)).arg(qint64(f.max));
    case Kind::Bool:
        return QStringLiteral("true or false");
    }
    return QStringLiteral("?");
}

// A screenshot lands in the output folder, never beside or above it.
bool isPlainFileName(const QString& name) {
    // Only the exact names "." and ".." are refused, so "a..b" passes. Both kinds of slash are
    // refused on each platform, which keeps a story portable.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The file system cuts a name at a NUL and takes other control characters
// literally: "a\u0000b" would be written as "a", without ".png".
int controlCharacterIn(const QString& name) {
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return c.unicode();
    }
    return -1;
}

QString checkScreenshotName(const QString& name) {
    if (!isPlainFileName(name))
        return QStringLiteral("\"name\" must be a plain file name, without folders");
    const int control = controlCharacterIn(name);
    if (control >= 0)
        return QStringLiteral("\"name\" must not hold control characters (it holds U+%1)")
            .arg(QString::number(control, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return QString();
}

// Returns what is wrong with a step, or an empty string if it is fine. The first problem found
// wins: fields in table order, then unknown arguments, then the rules that span several fields.
QString checkStep(const QJsonObject& o) {
    const QJsonValue call = o.value(QStringLiteral("call"));
    if (!call.isString())
        return QStringLiteral("no \"call\" naming the step");
    for (const CallRule& rule : rules()) {
        if (call.toString() != QLatin1String(rule.call))
            continue;
        // Collects the names the call accepts, "call" itself included, for the search for unknown
        // arguments below.
        QStringList known{QStringLiteral("call")};
        for (const Field& f : rule.fields) {
            const QString name = QString::fromLatin1(f.name);
            known << name;
            const QJsonValue v = o.value(name);
            // Undefined means the key is absent. A JSON null is present, so it goes on to the kind
            // check and fails there, even for an optional field.
            if (v.isUndefined()) {
                if (f.required)
                    return QStringLiteral("%1 needs \"%2\"").arg(call.toString(), name);
                continue;
            }
            if (!hasKind(v, f))
                return QStringLiteral("\"%1\" must be %2").arg(name, kindName(f));
        }
        // Without this, a misspelt optional argument such as "expecttext" would be dropped
        // silently and its check would not run.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!known.contains(it.key()))
                return QStringLiteral("%1 does not take \"%2\"").arg(call.toString(), it.key());
        }
        if (rule.needsWindowOrPath && !o.contains(QStringLiteral("window")) &&
            !o.contains(QStringLiteral("path")))
            return QStringLiteral("%1 needs \"window\" or \"path\"").arg(call.toString());
        // The default lets steps without "thread" pass. The kind check above has already made sure
        // that a given value is a string.
        const QString thread = o.value(QStringLiteral("thread")).toString(QStringLiteral("gui"));
        if (thread != QLatin1String("gui") && thread != QLatin1String("worker"))
            return QStringLiteral("\"thread\" must be \"gui\" or \"worker\"");
        if (call.toString() == QLatin1String("screenshot"))
            return checkScreenshotName(o.value(QStringLiteral("name")).toString());
        return QString();
    }
    return QStringLiteral("unknown call \"%1\"").arg(call.toString());
}

// The document a window name was first opened on, and the line that did it, for the error message.
struct OpenedWindow {
    QString path;
    int line;
};

// A window shows one document for the whole story; opening it again on the
// same document (an appended recording does) changes nothing.
QString checkReopen(const ScenarioStep& step, QHash<QString, OpenedWindow>* opened) {
    if (step.call != QLatin1String("openWindow"))
        return QString();
    const QString window = step.args.value(QStringLiteral("window")).toString();
    const QString path = step.args.value(QStringLiteral("path")).toString();
    const auto it = opened->constFind(window);
    if (it == opened->constEnd()) {
        opened->insert(window, OpenedWindow{path, step.line});
        return QString();
    }
    if (it->path == path)
        return QString();
    return QStringLiteral("window \"%1\" was opened on \"%2\" at line %3; it cannot show \"%4\"")
        .arg(window, it->path)
        .arg(it->line)
        .arg(path);
}

} // namespace

bool Scenario::parse(const QByteArray& text, QList<ScenarioStep>* steps, QString* error) {
    steps->clear();
    QHash<QString, OpenedWindow> opened;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also takes the carriage return off lines that end in CR LF, and lets indented
        // comments be recognised.
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith("//"))
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        QString problem;
        if (parseError.error != QJsonParseError::NoError)
            problem = QStringLiteral("not JSON (%1 at column %2)")
                          .arg(parseError.errorString())
                          .arg(parseError.offset + 1);
        else if (!doc.isObject())
            problem = QStringLiteral("a step must be a JSON object");
        else
            problem = checkStep(doc.object());
        ScenarioStep step;
        if (problem.isEmpty()) {
            // Counts from 1 and includes blank and comment lines, so the number matches what an
            // editor shows.
            step.line = i + 1;
            // Times become fixed here, while parsing: "@now" is the moment the story was read, not
            // the moment its step is played, however long the waits before it.
            step.args = resolveTimes(doc.object()).toObject();
            step.call = step.args.value(QStringLiteral("call")).toString();
            problem = checkReopen(step, &opened);
        }
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(problem);
            // Steps accepted before the bad line are dropped too, so no half story can be played.
            steps->clear();
            return false;
        }
        steps->append(step);
    }
    return true;
}

bool Scenario::load(const QString& path, QList<ScenarioStep>* steps, QString* error) {
    QFile file(path);
    // Caught before opening, so that a folder gets a message of its own.
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("cannot read %1: it is a folder").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Read with a bound: a device such as /dev/zero never ends.
    const QByteArray text = file.read(maxFileBytes + 1);
    // Data read before an error could look like a complete but shorter story, so the error state
    // is checked before the text is used.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // The one byte asked for beyond the limit tells the cases apart: a file of exactly 16777216
    // bytes passes, while a longer one yields 16777217 and is refused.
    if (text.size() > maxFileBytes) {
        *error = QStringLiteral("%1: larger than %2 MiB; a story is far smaller")
                     .arg(path)
                     .arg(maxFileBytes / (1024 * 1024));
        return false;
    }
    if (!parse(text, steps, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

QByteArray Scenario::toLine(const QString& call, const QJsonObject& args) {
    QJsonObject o = args;
    // Inserted last, so it replaces a "call" key that args may already hold. The compact form has
    // no line breaks, which the one-step-per-line format needs.
    o.insert(QStringLiteral("call"), call);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Gives the seconds as a decimal string, not as a JSON number. Text that does not fit one of the
// three forms comes back unchanged, so an ordinary string that happens to begin with "@" survives.
static QString resolveTime(const QString& s) {
    if (s == QLatin1String("@now"))
        return QString::number(QDateTime::currentSecsSinceEpoch());
    const QStringList parts = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return s;
    QDateTime when;
    if (parts[0] == QLatin1String("@today")) {
        const QTime t = QTime::fromString(parts[1], QStringLiteral("hh:mm"));
        if (!t.isValid())
            return s;
        when = QDateTime(QDate::currentDate(), t);
    } else if (parts[0] == QLatin1String("@daysago")) {
        bool ok = false;
        const int days = parts[1].toInt(&ok);
        if (!ok)
            return s;
        // Keeps the present time of day: "@daysago 2" at 15:00 means 15:00 two days ago. A
        // negative count lies in the future.
        when = QDateTime::currentDateTime().addDays(-days);
    } else {
        return s;
    }
    return QString::number(when.toSecsSinceEpoch());
}

// Walks objects and arrays to their full depth and returns a changed copy; keys and values other
// than strings stay as they are.
QJsonValue Scenario::resolveTimes(const QJsonValue& value) {
    if (value.isString() && value.toString().startsWith(QLatin1Char('@')))
        return resolveTime(value.toString());
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = resolveTimes(it.value());
        return o;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        for (int i = 0; i < a.size(); ++i)
            a[i] = resolveTimes(a.at(i));
        return a;
    }
    return value;
}
