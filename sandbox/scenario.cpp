#include "scenario.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

enum class Kind { String, Object, Number, Bool, StringOrNumber };

struct Field {
    const char* name;
    Kind kind;
    bool required;
};

struct CallRule {
    const char* call;
    QList<Field> fields;
    bool needsWindowOrPath;
};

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
        {"wait", {{"ms", Kind::Number, true}}, false},
        {"click", {{"window", Kind::String, true}}, false},
        {"resize",
         {{"window", Kind::String, true},
          {"width", Kind::Number, true},
          {"height", Kind::Number, true}},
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

bool hasKind(const QJsonValue& v, Kind kind) {
    switch (kind) {
    case Kind::String:
        return v.isString();
    case Kind::Object:
        return v.isObject();
    case Kind::Number:
        return v.isDouble();
    case Kind::Bool:
        return v.isBool();
    case Kind::StringOrNumber:
        return v.isString() || v.isDouble();
    }
    return false;
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::String:
        return "a string";
    case Kind::Object:
        return "an object";
    case Kind::Number:
        return "a number";
    case Kind::Bool:
        return "true or false";
    case Kind::StringOrNumber:
        return "a string or a number";
    }
    return "?";
}

// A screenshot lands in the output folder, never beside or above it.
bool isPlainFileName(const QJsonObject& o) {
    const QString name = o.value(QStringLiteral("name")).toString();
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString checkStep(const QJsonObject& o) {
    const QJsonValue call = o.value(QStringLiteral("call"));
    if (!call.isString())
        return QStringLiteral("no \"call\" naming the step");
    for (const CallRule& rule : rules()) {
        if (call.toString() != QLatin1String(rule.call))
            continue;
        QStringList known{QStringLiteral("call")};
        for (const Field& f : rule.fields) {
            const QString name = QString::fromLatin1(f.name);
            known << name;
            const QJsonValue v = o.value(name);
            if (v.isUndefined()) {
                if (f.required)
                    return QStringLiteral("%1 needs \"%2\"").arg(call.toString(), name);
                continue;
            }
            if (!hasKind(v, f.kind))
                return QStringLiteral("\"%1\" must be %2")
                    .arg(name, QString::fromLatin1(kindName(f.kind)));
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!known.contains(it.key()))
                return QStringLiteral("%1 does not take \"%2\"").arg(call.toString(), it.key());
        }
        if (rule.needsWindowOrPath && !o.contains(QStringLiteral("window")) &&
            !o.contains(QStringLiteral("path")))
            return QStringLiteral("%1 needs \"window\" or \"path\"").arg(call.toString());
        const QString thread = o.value(QStringLiteral("thread")).toString(QStringLiteral("gui"));
        if (thread != QLatin1String("gui") && thread != QLatin1String("worker"))
            return QStringLiteral("\"thread\" must be \"gui\" or \"worker\"");
        if (o.contains(QStringLiteral("ms")) && o.value(QStringLiteral("ms")).toDouble() < 0)
            return QStringLiteral("\"ms\" must not be negative");
        if (call.toString() == QLatin1String("screenshot") && !isPlainFileName(o))
            return QStringLiteral("\"name\" must be a plain file name, without folders");
        return QString();
    }
    return QStringLiteral("unknown call \"%1\"").arg(call.toString());
}

} // namespace

bool Scenario::parse(const QByteArray& text, QList<ScenarioStep>* steps, QString* error) {
    steps->clear();
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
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
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(problem);
            steps->clear();
            return false;
        }
        ScenarioStep step;
        step.line = i + 1;
        step.args = resolveTimes(doc.object()).toObject();
        step.call = step.args.value(QStringLiteral("call")).toString();
        steps->append(step);
    }
    return true;
}

bool Scenario::load(const QString& path, QList<ScenarioStep>* steps, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!parse(file.readAll(), steps, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

QByteArray Scenario::toLine(const QString& call, const QJsonObject& args) {
    QJsonObject o = args;
    o.insert(QStringLiteral("call"), call);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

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
        when = QDateTime::currentDateTime().addDays(-days);
    } else {
        return s;
    }
    return QString::number(when.toSecsSinceEpoch());
}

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
