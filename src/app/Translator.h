#pragma once
// The text translator of the program's windows. The program is Czech only, so every text
// passes through unchanged; the object exists so that window code has one place to ask.

#include <QString>

namespace tvx::app {

class Translator {
public:
    void init() { m_active = true; }
    void close() { m_active = false; }
    bool active() const { return m_active; }
    // The text to show for `text`: the text itself.
    QString translate(const QString& text) const { return text; }

private:
    bool m_active = false;
};

} // namespace tvx::app
