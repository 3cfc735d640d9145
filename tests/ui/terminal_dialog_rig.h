#pragma once

// A dialog over the eight terminal records, on its own: scripted answers,
// a writer that only counts, and what the screen showed when it was asked.
#include "grid_placement.h"
#include "prompts.h"
#include "terminal_record_codec.h"

#include <QAbstractButton>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <array>
#include <deque>
#include <vector>

namespace tarvo::test {

// Answers from a script (No when it runs out) and notes, for each question,
// whether the dialog was still on screen.
class WatchingPrompts final : public Prompts {
public:
    void message(const QString& text, PromptIcon) override { messages << text; }
    bool ask(const QString& text, PromptIcon icon) override
    {
        questions << text;
        questionIcons.push_back(icon);
        shownWhenAsked.push_back(watched && watched->isVisible());
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void notice(const QString& text, PromptIcon) override { messages << text; }

    const QWidget* watched = nullptr;
    QStringList messages;
    QStringList questions;
    std::vector<PromptIcon> questionIcons;
    std::vector<bool> shownWhenAsked;
    std::deque<bool> answers;
};

template <typename Dialog> struct TerminalDialogRig {
    std::array<TerminalRecord, kTerminals> records;
    WatchingPrompts prompts;
    int writes = 0;
    std::array<TerminalRecord, kTerminals> recordsWhenWritten{};
    Dialog dlg;

    explicit TerminalDialogRig(const std::array<TerminalRecord, kTerminals>& start)
        : records(start)
        , dlg(records, prompts, [this] {
            ++writes;
            recordsWhenWritten = records;
        })
    {
        prompts.watched = &dlg;
        dlg.show();
    }

    template <typename T = QAbstractButton> T* child(const QString& name)
    {
        T* found = dlg.template findChild<T*>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    void click(const QString& name) { QTest::mouseClick(child(name), Qt::LeftButton); }

    // The named buttons in the order Tab visits them.
    QStringList tabOrder()
    {
        QStringList names;
        QWidget* w = &dlg;
        while ((w = w->nextInFocusChain()) != &dlg) {
            if (qobject_cast<QAbstractButton*>(w) && w->isVisible() && !w->objectName().isEmpty())
                names << w->objectName();
        }
        return names;
    }

    // The first control of the rows `prefixes` (named prefix + column index)
    // that does not stand in its terminal's column, under its head "21:" to
    // "28:"; empty when all do. Hidden controls have no place.
    QString misplacedControl(const QStringList& prefixes)
    {
        QStringList heads;
        for (int t = 0; t < kTerminals; ++t)
            heads << QStringLiteral("%1:").arg(21 + t);
        for (const QString& prefix : prefixes) {
            for (int t = 0; t < kTerminals; ++t) {
                const QWidget* control = child(prefix + QString::number(t));
                if (control->isHidden())
                    continue;
                const QString wrong = misplacement(*control, GridAxis::Column, heads, t);
                if (!wrong.isEmpty())
                    return wrong;
            }
        }
        return {};
    }

    // A fixed-size tool window without minimise and maximise boxes that fits a 1280x800 screen.
    bool framedAsADialog() const
    {
        const Qt::WindowFlags f = dlg.windowFlags();
        return (f & Qt::Tool) == Qt::Tool && !(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            && dlg.minimumSize() == dlg.maximumSize() && dlg.frameGeometry().width() <= 1280
            && dlg.frameGeometry().height() <= 800;
    }
};

} // namespace tarvo::test
