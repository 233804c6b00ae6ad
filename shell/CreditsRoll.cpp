/*
 * Steps through a list of text lines one pixel per tick and reports what to draw. LoadLines fills
 * the list, and Tick then takes the next line whenever the current cell is fully revealed,
 * wrapping to the first after the last.
 */
#include "shell/CreditsRoll.h"

namespace {
CCreditsRoll::Kind KindOf(const std::string& line) {
    if (!line.empty() && line.back() == '\n') {
        return CCreditsRoll::Kind::Heading;
    }
    if (!line.empty() && line.back() == '\r') {
        return CCreditsRoll::Kind::SubHeading;
    }
    return CCreditsRoll::Kind::Normal;
}

// Cuts off the one character that KindOf read as the kind marker.
std::string DrawnText(const std::string& line) {
    if (KindOf(line) == CCreditsRoll::Kind::Normal) {
        return line;
    }
    return line.substr(0, line.size() - 1);
}
}  // namespace

int CCreditsRoll::CellHeight(Kind kind) {
    switch (kind) {
        case Kind::Heading:
            return 19;
        case Kind::SubHeading:
            return 17;
        case Kind::Normal:
            return 15;
    }
    return 15;
}

// Separators at the end or side by side give empty lines: "A;;B" split at ';' makes three. Even an
// empty text leaves one line.
void CCreditsRoll::LoadLines(const std::string& text, char separator) {
    m_lines.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            m_lines.push_back(text.substr(start));
            break;
        }
        m_lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    m_nNext = 0;
    m_nTick = 1;
    m_nRevealed = 0;
}

void CCreditsRoll::SelectSpeed(int index, int milliseconds) {
    if (index < 0 || index > 2) {
        return;
    }
    if (milliseconds != 0) {
        m_speeds[index] = milliseconds;
    }
    m_nSpeed = index;
}

bool CCreditsRoll::BeginRolling() {
    if (m_lines.empty()) {
        return false;
    }
    m_nNext = 0;
    m_nTick = 1;
    m_nRevealed = 0;
    return true;
}

CCreditsRoll::Step CCreditsRoll::Tick(const Measure& measure) {
    Step step;
    if (m_lines.empty()) {
        return step;
    }
    const int taken = m_nTick++;
    bool begins = false;
    // With a height of 19, a line begins at revealed 1 and reaches 19 on the tick before the next
    // one begins.
    if (taken % m_nLineHeight == 0) {
        begins = true;
        m_nTick = 1;
        m_strCurrent = m_lines[m_nNext++];
        if (m_nNext == m_lines.size()) {
            m_nNext = 0;
            m_bFirstPass = false;
        }
        m_nRevealed = 0;
    }
    // Read before measuring, so the tick that first gives the column a width does not scroll yet.
    step.scrollColumn = m_nColumnWidth > 0;
    ++m_nRevealed;

    step.text = DrawnText(m_strCurrent);
    step.kind = KindOf(m_strCurrent);
    // An empty line selects no font and keeps the spacing of the line before it.
    if (!m_strCurrent.empty()) {
        m_nLineHeight = CellHeight(step.kind);
    }
    if (begins && m_bFirstPass && !step.text.empty() && measure) {
        const int width = measure(step.text, step.kind);
        // The column only grows, up to the control's width. A width of 120 in a control of 200
        // gives edges 40 and 160.
        if (width > m_nColumnWidth) {
            m_nColumnWidth = width < m_nControlWidth ? width : m_nControlWidth;
        }
    }
    step.columnLeft = (m_nControlWidth - m_nColumnWidth) / 2;
    step.columnRight = step.columnLeft + m_nColumnWidth;
    step.revealed = m_nRevealed;
    step.lineHeight = m_nLineHeight;
    return step;
}
