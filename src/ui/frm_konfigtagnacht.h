#pragma once

#include <QDialog>
#include <functional>

class QRadioButton;

namespace tarvo {

// "Tag-/Nachtumschaltung": shows the PBX's day or night setting and hands
// the chosen one to the program, which asks and switches.
class frm_konfigtagnacht : public QDialog {
    Q_OBJECT
public:
    // open queries the PBX and returns true for night; apply takes the choice.
    frm_konfigtagnacht(std::function<bool()> open, std::function<void(bool nacht)> apply,
                      QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ok();

    std::function<void(bool)> m_apply;
    QRadioButton* m_nacht = nullptr;
    bool m_placed = false;
};

} // namespace tarvo
