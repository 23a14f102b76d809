#include "state/core/StateFile.h"

#include "platform/core/Ansi.h"
#include "xml/XExceptions.h"
#include "xml/XStreams.h"
#include "xml/XUtils.h"
#include "xml/XXmlDom.h"

#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

const QString kQuote = QStringLiteral("\"");
const QString kEncodedQuote = QStringLiteral("%20");

QString Escaped(const QString& value)
{
    // The five characters EscapeXml replaces are ASCII, so escaping the UTF-8 form is the same.
    return QString::fromUtf8(EscapeXml(value.toUtf8().toStdString()));
}

QString Number(const std::optional<int>& value)
{
    return QString::number(value.value_or(0));
}

QString Boolean(const std::optional<bool>& value)
{
    return value.value_or(false) ? QStringLiteral("-1") : QStringLiteral("0");
}

// name="value" pairs in order, values escaped.
QString Attributes(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QString out;
    for (const auto& [name, value] : pairs)
        out += u' ' + QString::fromLatin1(name) + QStringLiteral("=\"") + Escaped(value) + u'"';
    return out;
}

QString Element(const char* name, const QString& attributes, bool empty)
{
    return u'<' + QString::fromLatin1(name) + attributes + (empty ? QStringLiteral("/>") : QStringLiteral(">"));
}

// An attribute's value in the program's characters; nothing when the element lacks it.
std::optional<QString> Attribute(const TXmlDElement& element, const char* name)
{
    const TXmlDAttribute* node = element.GetAttributeNode(name);
    if (!node)
        return std::nullopt;
    return FromAnsi(QByteArrayView(node->Value().data(), qsizetype(node->Value().size())));
}

QString Text(const TXmlDElement& element, const char* name)
{
    return Attribute(element, name).value_or(QString());
}

QString QuotedText(const TXmlDElement& element, const char* name)
{
    return EncodeQuotes(Text(element, name), false);
}

// The attribute as a number; `fallback` when it is missing (empty for a required one).
std::optional<int> Num(const TXmlDElement& element, const char* name, std::optional<int> fallback)
{
    const std::optional<QString> text = Attribute(element, name);
    return text ? StateNumber(*text) : fallback;
}

std::optional<bool> Bool(const TXmlDElement& element, const char* name, std::optional<bool> fallback)
{
    const std::optional<QString> text = Attribute(element, name);
    return text ? StateBoolean(*text) : fallback;
}

bool Has(const TXmlDElement& element, const char* name)
{
    return element.GetAttributeNode(name) != nullptr;
}

SavedProject ReadProject(const TXmlDElement& element)
{
    SavedProject p;
    p.number = Num(element, "number", std::nullopt);
    p.dir = Text(element, "dir");
    p.node = Text(element, "node");
    p.filename = Text(element, "filename");
    const TXmlDNodeList& children = element.ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
        const auto* item = dynamic_cast<const TXmlDElement*>(children.Item(i));
        if (!item)
            continue;
        p.items.push_back(SavedItem{Text(*item, "name"), Bool(*item, "expanded", std::nullopt)});
    }
    return p;
}

// The place of a window or the frame, the same four attributes in both lines.
template <class Placed>
void ReadPlace(const TXmlDElement& element, Placed& placed)
{
    placed.width = Num(element, "width", 256);
    placed.height = Num(element, "height", 256);
    placed.top = Num(element, "top", 0);
    placed.left = Num(element, "left", 0);
}

SavedWindow ReadWindow(const TXmlDElement& element)
{
    SavedWindow w;
    w.className = Text(element, "class");
    w.state = Num(element, "state", std::nullopt);
    w.caption = QuotedText(element, "caption");
    w.tag = Num(element, "tag", 0);
    w.editorX = Num(element, "editorx", 0);
    w.editorY = Num(element, "editory", 0);
    ReadPlace(element, w);
    w.active = Bool(element, "active", true);
    return w;
}

SavedFrame ReadFrame(const TXmlDElement& element)
{
    SavedFrame f;
    f.interpreter = QuotedText(element, "interpriter");
    f.hasActive = Has(element, "awc") || Has(element, "awt") || Has(element, "awcl") || Has(element, "awws");
    f.awc = QuotedText(element, "awc");
    f.awt = Num(element, "awt", 0);
    f.awcl = Text(element, "awcl");
    f.awws = Num(element, "awws", std::nullopt);
    f.leftside = Num(element, "leftside", 0);
    ReadPlace(element, f);
    f.state = Num(element, "state", 0);
    return f;
}

} // namespace

QString EncodeQuotes(const QString& text, bool encode)
{
    QString out = text;
    return encode ? out.replace(kQuote, kEncodedQuote) : out.replace(kEncodedQuote, kQuote);
}

QStringList StateLines(const SavedState& state)
{
    QStringList lines{QStringLiteral("<state>")};
    for (const SavedProject& p : state.projects) {
        lines << Element("project",
                         Attributes({{"number", Number(p.number)}, {"dir", p.dir}, {"node", p.node},
                                     {"filename", p.filename}}),
                         false);
        for (const SavedItem& item : p.items)
            lines << Element("item", Attributes({{"name", item.name}, {"expanded", Boolean(item.expanded)}}), true);
        lines << QStringLiteral("</project>");
    }
    for (const SavedPlacement& placement : state.placements) {
        if (const auto* w = std::get_if<SavedWindow>(&placement)) {
            lines << Element("window",
                             Attributes({{"class", w->className},
                                         {"state", Number(w->state)},
                                         {"caption", EncodeQuotes(w->caption, true)},
                                         {"tag", Number(w->tag)},
                                         {"editorx", Number(w->editorX)},
                                         {"editory", Number(w->editorY)},
                                         {"width", Number(w->width)},
                                         {"height", Number(w->height)},
                                         {"top", Number(w->top)},
                                         {"left", Number(w->left)},
                                         {"active", Boolean(w->active)}}),
                             true);
            continue;
        }
        const SavedFrame& f = std::get<SavedFrame>(placement);
        const QString interpreter = EncodeQuotes(f.interpreter, true);
        const QString geometry = Attributes({{"leftside", Number(f.leftside)},
                                             {"width", Number(f.width)},
                                             {"height", Number(f.height)},
                                             {"top", Number(f.top)},
                                             {"left", Number(f.left)},
                                             {"state", Number(f.state)}});
        if (f.hasActive)
            lines << Element("mainwindow",
                             Attributes({{"interpriter", interpreter},
                                         {"awc", EncodeQuotes(f.awc, true)},
                                         {"awt", Number(f.awt)},
                                         {"awcl", f.awcl},
                                         {"awws", Number(f.awws)}})
                                 + geometry,
                             true);
        else
            lines << Element("mainwindow", Attributes({{"interpriter", interpreter}}) + geometry, true);
    }
    lines << QStringLiteral("</state>");
    return lines;
}

QByteArray StateBytes(const SavedState& state)
{
    return ToAnsi(JoinLines(StateLines(state)));
}

SavedState ReadStateDocument(const TXmlDDocument& document)
{
    const TXmlDElement* root = document.DocumentElement();
    if (!root)
        throw Exception("Файл состояния не содержит ни одного элемента.");
    SavedState state;
    int windows = 0;
    const TXmlDNodeList& children = root->ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
        const auto* element = dynamic_cast<const TXmlDElement*>(children.Item(i));
        if (!element)
            continue;
        const std::string& name = element->TagName();
        if (name == "project") {
            if (state.projects.size() < std::size_t(kMaxSavedProjects))
                state.projects.push_back(ReadProject(*element));
        } else if (name == "window") {
            if (windows++ < kMaxSavedWindows)
                state.placements.emplace_back(ReadWindow(*element));
        } else if (name == "mainwindow") {
            state.placements.emplace_back(ReadFrame(*element));
        }
    }
    return state;
}

SavedState ReadStateBytes(std::string_view bytes)
{
    TMemoryViewStream stream(bytes);
    TXmlDDocument document;
    document.LoadFromStream(stream);
    return ReadStateDocument(document);
}

SavedState ReadStateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Файл состояния \"%1\" не открывается: %2")
                              .arg(QFileInfo(path).fileName(), file.errorString())
                              .toStdString());
    if (file.size() > kMaxStateFileBytes)
        throw Exception(QStringLiteral("Файл состояния \"%1\" слишком велик (%2 байт), он не читается.")
                            .arg(QFileInfo(path).fileName())
                            .arg(file.size())
                            .toStdString());
    const QByteArray bytes = file.read(kMaxStateFileBytes + 1);
    try {
        return ReadStateBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const Exception& e) {
        // The reader's own sentence, and where in the file it stopped.
        if (!e.HasPosition() || e.Line() <= 0)
            throw;
        throw Exception(e.Message() + QStringLiteral(" (файл состояния, строка %1)").arg(e.Line()).toStdString());
    }
}

std::optional<int> StateNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> StateBoolean(const QString& text)
{
    if (const std::optional<int> number = StateNumber(text))
        return *number != 0;
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}
