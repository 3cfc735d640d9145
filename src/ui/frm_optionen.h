#pragma once

#include "os_version.h"
#include "serial_port_list.h"

#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace tarvo {

class Prompts;
struct Settings;

// "Optionen": edits the settings in memory; OK stores them and hands them
// on to be saved, Abbrechen leaves them as they were (except the ISDN card
// switched off after the XP warning).
class frm_optionen : public QDialog {
    Q_OBJECT
public:
    frm_optionen(Settings& settings, Prompts& prompts, QWidget* parent = nullptr,
                std::function<bool()> isWindowsXp = isWindowsXpOrLater,
                const SerialPortLister& listPorts = systemSerialPorts);

    // Opens on the "COM" tab instead of the first: the port could not be opened.
    void showPortPage();
    // Runs after OK has stored the settings in memory: saves them, so a
    // crash or a power cut does not lose them.
    void setSave(std::function<void()> save) { m_save = std::move(save); }

private:
    QWidget* buildComPage(const SerialPortLister& listPorts);
    QWidget* buildLogPage();
    void fill();
    void clearPorts();
    void store();
    void isdnToggled(bool on);

    Settings& m_settings;
    Prompts& m_prompts;
    std::function<bool()> m_isWindowsXp;
    std::function<void()> m_save;

    QTabWidget* m_tabs = nullptr;
    QButtonGroup* m_ports = nullptr;
    QComboBox* m_comDevice = nullptr;
    QLineEdit* m_protokolldatei = nullptr;
    QLineEdit* m_mindauer = nullptr;
    QCheckBox* m_isdn = nullptr;
    std::vector<std::pair<QCheckBox*, bool Settings::*>> m_bound;
};

} // namespace tarvo
