#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;

namespace tarvo {

class Befehle;
class DiagnosticHandlers;
class LineList;
class Link;
class Receiver;
struct UnknownMessages;

// "Servicemode": the traffic, the link's notes and the unknown messages,
// with buttons that send single commands. Closing discards the lists and
// the unknown messages collected so far.
class frm_service : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        Receiver& receiver;         // the packets as read
        DiagnosticHandlers& diagnose; // the events in plain text
        Link& link;                 // notes, port state, the input buffer
        Befehle& befehle;
        UnknownMessages& unbekannt;   // collected whether or not the window is open
        std::function<void()> openOptions;
    };

    explicit frm_service(Parts parts, QWidget* parent = nullptr);

    // A new unknown message was collected.
    void unknownMessageAdded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildButtons();
    void buildMenu();
    void addPacketLine(const QString& line);
    void addNote(const QString& note);
    void showUnknownMessages();
    void showBufferCount();

    // The buttons' actions.
    void clearLists();
    void checkReadiness();
    void diagnosticModeOn();
    void diagnosticModeOff();
    void ledOn();
    void ledOff();
    void readOneByte();
    void openOptions();
    void end();

    Parts m_parts;
    LineList* m_packets;  // List1
    LineList* m_notes;    // List2
    LineList* m_unknown;  // List3
    QLineEdit* m_portState;   // Text1
    QLineEdit* m_bufferCount; // Text2
    bool m_placed = false;
};

} // namespace tarvo
