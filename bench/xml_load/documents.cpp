/*
 * Generates XML inputs in memory as Windows-1251 bytes that are the same on every run. Text with
 * Russian letters passes through Cp1251 before it is appended, while markup and numbers are plain
 * ASCII and go in directly. Two generators vary their content by the loop index, and the prose
 * generator draws from a pseudo-random sequence with a fixed seed.
 */
#include "documents.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

std::string Cp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // Only a two-byte lead (110xxxxx) with a byte after it gets past this point; longer
        // sequences, stray continuation bytes and a cut-off end throw.
        if ((c & 0xE0) != 0xC0 || i + 1 >= utf8.size())
            throw std::invalid_argument("Cp1251: only ASCII and Russian letters are converted");
        // Five bits come from the lead and six from the next byte: D1 8F gives 0x440 | 0x0F =
        // 0x44F, which becomes 0x3F + 0xC0 = 0xFF below. The ++i consumes the second byte.
        const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        if (code >= 0x410 && code <= 0x44F)
            out += static_cast<char>(code - 0x410 + 0xC0);
        else if (code == 0x401)
            out += '\xA8';
        else if (code == 0x451)
            out += '\xB8';
        else
            throw std::invalid_argument("Cp1251: only ASCII and Russian letters are converted");
    }
    return out;
}

namespace {

// A fixed small generator, so that every run reads the same bytes.
class Lcg {
public:
    std::uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat after
        // short periods, so the lowest eight are dropped and 24 remain.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    // The result lies in 0..n-1; n must not be zero.
    std::size_t Below(std::size_t n) { return Next() % n; }

private:
    std::uint32_t state_ = 12345;
};

} // namespace

std::string MakeProjectDocument()
{
    const std::string modul = Cp1251("модуль_");
    const std::string part = Cp1251(" часть ");
    const std::string sub = Cp1251("библиотека\\");
    std::string doc;
    doc.reserve(200000 * 52 + 200);
    doc += Cp1251("<project title=\"Игра &quot;Тест&quot;\" author=\"Автор\" created=\"21.12.2025\">\r\n");
    // The index picks the shape of a name: 0 gets the folder prefix and "&amp;", 2 gets
    // "&lt;2&gt;" without a prefix, and 5 gets the prefix but no reference.
    for (int i = 0; i < 200000; ++i) {
        doc += "<file flag=\"module\">";
        if (i % 5 == 0)
            doc += sub;
        doc += modul;
        doc += std::to_string(i);
        if (i % 2 == 0) {
            doc += part;
            doc += (i % 4 == 0) ? "&amp;" : "&lt;2&gt;";
        }
        doc += ".pua</file>\r\n";
    }
    doc += "</project>\r\n";
    return doc;
}

std::string MakeStateDocument()
{
    const std::string caption = Cp1251("модуль_");
    std::string doc = "<state>\r\n";
    doc.reserve(50000 * 175 + 2000);
    for (int p = 1; p <= 3; ++p) {
        const std::string n = std::to_string(p);
        doc += "<project number=\"" + n + "\" dir=\"C:\\" + Cp1251("Игры") + "\\" + n
             + "\\\" node=\"\" filename=\"C:\\" + Cp1251("Игры") + "\\" + n + "\\game.xml\">\r\n";
        for (const char *item : {"Игра", "Главный", "Модули", "Контент"})
            doc += "<item name=\"" + Cp1251(item) + "\" expanded=\"-1\"/>\r\n";
        doc += "</project>\r\n";
    }
    for (int i = 0; i < 50000; ++i) {
        // Every tenth window, from 0 on, is a TForm4 with a fixed caption; the others are TForm2
        // with a numbered one. Window 123 gets state 0, tag 1, editorx 44 and width 523.
        const bool editor = i % 10 != 0;
        doc += "<window class=\"";
        doc += editor ? "TForm2" : "TForm4";
        doc += "\" state=\"" + std::to_string(i % 3);
        doc += "\" caption=\"";
        if (editor)
            doc += caption + std::to_string(i) + ".pua";
        else
            doc += Cp1251("Структура проекта %20Игра%20");
        doc += "\" tag=\"" + std::to_string(1 + i % 3);
        doc += "\" editorx=\"" + std::to_string(1 + i % 80);
        doc += "\" editory=\"" + std::to_string(1 + i % 1000);
        doc += "\" width=\"" + std::to_string(400 + i % 300);
        doc += "\" height=\"" + std::to_string(300 + i % 200);
        doc += "\" top=\"" + std::to_string(i % 500);
        doc += "\" left=\"" + std::to_string(i % 700);
        doc += "\" active=\"";
        doc += (i == 0) ? "-1" : "0";
        doc += "\"/>\r\n";
    }
    // "%20%s%20" reaches the document as it stands, because the text is only concatenated and
    // never used as a format.
    doc += "<mainwindow interpriter=\"C:\\" + Cp1251("Ксалта") + "\\run.exe %20%s%20\" leftside=\"200\" "
           "width=\"1024\" height=\"768\" top=\"0\" left=\"0\" state=\"2\"/>\r\n";
    doc += "</state>\r\n";
    return doc;
}

std::string MakeTextDocument()
{
    static constexpr std::array words{
        "и", "в", "не", "на", "что", "локация", "функция", "игрок", "дверь", "открыта",
        "комната", "свет", "тёмный", "коридор", "ключ", "сундук", "Ёж", "переменная", "кнопка", "ввод",
        "текст", "вернуться", "далее", "загадка", "ответ", "сказал", "старик", "дорога", "лес", "замок"};
    std::array<std::string, words.size()> cp{};
    for (std::size_t i = 0; i < words.size(); ++i)
        cp[i] = Cp1251(words[i]);

    // The order of the draws is part of the document: adding, removing or moving a Below call
    // changes the bytes that follow.
    Lcg rnd;
    std::string doc = "<text>\r\n";
    doc.reserve(8'500'000);
    // The size is tested only between paragraphs, so the last one may run past 8,000,000 bytes by
    // some 12 KB, well within the reserve.
    while (doc.size() < 8'000'000) {
        doc += (rnd.Below(4) == 0) ? "<p class=\"note\">" : "<p>";
        const std::size_t length = 200 + rnd.Below(12000); // some beyond one 8 KB scratch block
        const std::size_t start = doc.size();
        while (doc.size() - start < length) {
            doc += cp[rnd.Below(cp.size())];
            // Five of the forty values give a reference, a line end or a comma; the other 35 give
            // a plain space.
            switch (rnd.Below(40)) {
            case 0: doc += " &amp; "; break;
            case 1: doc += " &lt;"; break;
            case 2: doc += "&gt; "; break;
            case 3: doc += ".\r\n"; break;
            case 4: doc += ", "; break;
            default: doc += ' '; break;
            }
        }
        doc += "</p>\r\n";
    }
    doc += "</text>\r\n";
    return doc;
}

std::vector<BenchDocument> MakeDocuments()
{
    return {{"project", MakeProjectDocument()}, {"state", MakeStateDocument()}, {"text", MakeTextDocument()}};
}
