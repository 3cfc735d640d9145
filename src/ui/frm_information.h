#pragma once

#include "system_info.h"

#include <QDialog>
#include <QStringList>

namespace tarvo {

class Prompts;

// "Programminformationen": name, version and a way to the system's own
// information program.
class frm_information : public QDialog {
    Q_OBJECT
public:
    explicit frm_information(Prompts& prompts, QWidget* parent = nullptr,
                            QStringList systemInfoPrograms = defaultSystemInfoPrograms());

private:
    void showSystemInfo();

    Prompts& m_prompts;
    QStringList m_systemInfoPrograms;
};

} // namespace tarvo
