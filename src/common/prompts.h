#pragma once

#include <QString>
#include <QStringList>
#include <deque>

namespace tarvo {

enum class PromptIcon { None, Information, Question, Warning, Error };

// Every message box and Yes/No question of the program goes through here,
// so the windowed program, the headless monitor and tests each answer them
// their own way.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void message(const QString& text, PromptIcon icon) = 0;
    // True for Yes.
    virtual bool ask(const QString& text, PromptIcon icon) = 0;
    // A message that does not wait for the user: the program goes on talking
    // to the PBX while it is shown. A newer notice replaces an older one.
    virtual void notice(const QString& text, PromptIcon icon) = 0;
};

// Records every text and answers questions from a script (No once it runs out).
class ScriptedPrompts final : public Prompts {
public:
    void message(const QString& text, PromptIcon icon) override
    {
        messages << text;
        icons.push_back(icon);
    }
    bool ask(const QString& text, PromptIcon icon) override
    {
        questions << text;
        icons.push_back(icon);
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void notice(const QString& text, PromptIcon icon) override
    {
        notices << text;
        icons.push_back(icon);
    }

    QStringList messages;
    QStringList notices;
    QStringList questions;
    std::deque<PromptIcon> icons;
    std::deque<bool> answers;
};

} // namespace tarvo
