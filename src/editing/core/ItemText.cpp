/*
 * Reads a string with inline control codes into runs of characters drawn alike. Codes only change
 * the builder's current colour, style and pending shift; a drawn character then extends the last
 * run or opens a new one with that state.
 */
#include "editing/core/ItemText.h"

#include "platform/core/Ansi.h"

namespace {

constexpr RunColour kMaroon{128, 0, 0};
constexpr RunColour kBlue{0, 0, 255};
constexpr RunColour kBlack{0, 0, 0};

// Takes the code ansiCode gives, or, when that is negative, the UTF-16 value capped at 255.
int ColourPart(QChar c)
{
    const int code = ansiCode(c);
    return code >= 0 ? code : qMin<int>(c.unicode(), 255);
}

class RunBuilder {
public:
    explicit RunBuilder(RunStyle start) : style_(start) {}

    void Draw(QChar c)
    {
        // A pending shift opens a run even when colour and style stay the same, because a run's
        // shift applies before its whole text.
        if (runs_.empty() || pendingShift_ > 0 || runs_.back().colour != colour_ || runs_.back().style != style_)
            runs_.push_back({QString(), colour_, style_, pendingShift_});
        runs_.back().text += c;
        pendingShift_ = 0;
    }
    void SetColour(RunColour colour) { colour_ = colour; }
    RunStyle& Style() { return style_; }
    void Shift(int pixels) { pendingShift_ += pixels; }
    std::vector<ItemRun> Take() { return std::move(runs_); }

private:
    std::vector<ItemRun> runs_;
    std::optional<RunColour> colour_;
    RunStyle style_;
    int pendingShift_ = 0;
};

} // namespace

std::vector<ItemRun> ItemTextRuns(QStringView text, RunStyle start)
{
    RunBuilder out(start);
    // Separate from the style's bold: with a bold start font the first tab changes nothing and the
    // second clears bold.
    bool boldSwitch = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case 1:
        case 2:
            // The loop's own step passes the code itself. Near the end i just runs past n and the
            // loop stops.
            i += 3;
            break;
        case 3:
            if (i + 1 < n) {
                RunStyle& style = out.Style();
                switch (text[i + 1].unicode()) {
                case u'B': style.bold = true; break;
                case u'b': style.bold = false; break;
                case u'I': style.italic = true; break;
                case u'i': style.italic = false; break;
                case u'U': style.underline = true; break;
                case u'u': style.underline = false; break;
                default: break;
                }
            }
            ++i;
            break;
        case 9:
            boldSwitch = !boldSwitch;
            out.Style().bold = boldSwitch;
            // Shifts add up until a character is drawn: four tabs in a row move the next run 2
            // pixels.
            if (!boldSwitch)
                out.Shift(1);
            break;
        case 15:
            // A code cut short by the end of the text sets no colour, yet its characters are still
            // skipped.
            if (i + 3 < n)
                out.SetColour({ColourPart(text[i + 1]), ColourPart(text[i + 2]), ColourPart(text[i + 3])});
            i += 3;
            break;
        case 30:
            out.SetColour(kMaroon);
            break;
        case u'(':
            out.SetColour(kBlue);
            out.Draw(c);
            break;
        case u')':
            out.Draw(c);
            out.SetColour(kBlack);
            break;
        default:
            out.Draw(c);
            break;
        }
    }
    return out.Take();
}

QString LocationDisplayText(const QString& name)
{
    // The codes 15, 0, 0, 128: navy. Code 128 of Windows-1251 is U+0402.
    return QString(QChar(15)) + QChar(0) + QChar(0) + QChar(0x0402) + name;
}
