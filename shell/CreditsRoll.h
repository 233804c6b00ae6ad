#pragma once
// The scrolling credits' state, without drawing: the lines, which line is being revealed and how
// far, the kind (and so the font) of each line, the centred column as wide as the widest line of
// the first pass, and the tick interval. The control asks it what each tick draws.
#include <functional>
#include <string>
#include <vector>

class CCreditsRoll {
public:
    // A line's last character selects its kind and is not drawn: a line feed makes a heading,
    // a carriage return an underlined sub-heading.
    enum class Kind { Heading, SubHeading, Normal };
    static int CellHeight(Kind kind);

    // What one tick draws: scroll (the column, or nothing while it has no width yet) by one
    // pixel, fill the uncovered strip, and draw text in the revealed part of its cell.
    struct Step {
        bool scrollColumn = false;
        // The column after this tick's measuring; left == right while it has no width.
        int columnLeft = 0;
        int columnRight = 0;
        std::string text;  // empty: nothing to draw
        Kind kind = Kind::Normal;
        int revealed = 0;    // pixels of the current line shown so far
        int lineHeight = 0;  // cell height the line's text is laid out in
    };
    // The drawn width of a text in the font of its kind.
    using Measure = std::function<int(const std::string& text, Kind kind)>;

    explicit CCreditsRoll(int controlWidth = 0) : m_nControlWidth(controlWidth) {}
    void SetControlWidth(int width) { m_nControlWidth = width; }

    // Splits text at every separator; the text after the last one is the last line.
    void LoadLines(const std::string& text, char separator);
    // A non-zero milliseconds replaces the table entry; index picks the interval in use.
    void SelectSpeed(int index, int milliseconds = 0);
    int Interval() const { return m_speeds[m_nSpeed]; }
    bool HasLines() const { return !m_lines.empty(); }
    // Back to the start; false (and nothing to roll) without lines.
    bool BeginRolling();

    Step Tick(const Measure& measure);

    bool FirstPass() const { return m_bFirstPass; }
    int ColumnWidth() const { return m_nColumnWidth; }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    int m_speeds[3] = {70, 40, 10};
    int m_nSpeed = 1;
    size_t m_nNext = 0;  // the line that begins next
    std::string m_strCurrent;
    int m_nTick = 1;
    int m_nLineHeight = 15;
    int m_nRevealed = 0;
    bool m_bFirstPass = true;
    int m_nColumnWidth = 0;
    int m_nControlWidth = 0;
};
