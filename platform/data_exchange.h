#pragma once
// One run of the data exchange between a dialog's controls and its members.
// Loading writes members into controls; saving reads them back. A saving run
// stops at the first edit that does not hold an integer: that member and the
// later ones keep their values, and the run reports failure.
#include "platform/template_dialog.h"

namespace varnock::platform {

class DataExchange {
public:
    enum class Prompt { Ask, Silent };

    DataExchange(TemplateDialog& dialog, bool save, Prompt prompt = Prompt::Ask);

    bool saving() const { return m_save; }
    bool failed() const { return m_failed; }

    // Binds a member to its control on the first run; later runs leave it.
    template <typename T>
    void control(int id, T*& member)
    {
        if (!member)
            member = m_dialog.itemAs<T>(id);
    }
    // Index of the checked radio of the group starting at firstId, or -1.
    void radio(int firstId, int& value);
    // Decimal int32 text.
    void text(int id, int& value);

private:
    void fail(int id);

    TemplateDialog& m_dialog;
    bool m_save;
    Prompt m_prompt;
    bool m_failed = false;
};

}  // namespace varnock::platform
