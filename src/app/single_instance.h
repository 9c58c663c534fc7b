#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace mantivo {

// One window per data folder. The first windowed start on a working folder
// listens on a local socket named after the folder; a second start on the
// same folder asks it to bring its window to the front and ends, before it
// has made any window of its own. A different folder has a different name
// and runs its own window. The command-line commands never take part.
//
// The socket lies in the user's runtime folder (XDG_RUNTIME_DIR), else in the
// temporary folder; its name holds the user id and a hash of the folder's
// canonical path. Beside it lies the folder's claim (the name + ".claim"), a
// file locked with flock() by the start that listens, for as long as it
// listens: a start binds the name only once it holds the claim, and a start
// that cannot take it hands over to the holder, asking again while the
// holder is still between taking the claim and listening. So two starts at
// once never both listen. A killed start's claim goes with its process; the
// name it leaves behind is found dead (nothing answers a connect) by the next
// holder, removed and taken. Only callers of the same user are answered.
//
// For the tests only, MANTIVO_TEST_BIND_TO_LISTEN_MS holds a start that many
// milliseconds between binding the socket and listening on it, so that other
// starts meet a socket that nobody listens on yet.
//
// Plain Unix-domain sockets with Qt Core's socket notifiers: Qt Network and
// the libraries it loads (Kerberos, the proxy library) would add milliseconds
// to every start for one short exchange.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Start {
        First,       // this start listens: it runs the window
        HandedOver,  // the open window was asked to come to the front: end now
        Alone,       // no socket to be had: run the window without hand-over
    };

    explicit SingleInstance(const QString& working_folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Listens, or hands over to the start that listens. Blocks (it runs
    // before the event loop); at most give_up_ms() when a first start is
    // there but never answers, milliseconds otherwise.
    Start start();
    bool listening() const;
    // Stops listening (at the end, or in a test).
    void stop();

    // What a listening start runs when a second start asks: brings its
    // window to the front and returns true, or returns false when it has no
    // window on screen (not yet, or no more), and the second start tries
    // again shortly.
    void set_raise(std::function<bool()> raise) { raise_ = std::move(raise); }

    // The socket's full path for a working folder.
    static QString server_name(const QString& working_folder);

    // Waits, for the tests: how long a second start waits for the first's
    // answer once it has asked (3 s), and how long it keeps trying in all
    // before it runs on its own (5 s).
    void set_answer_wait_ms(int ms) { answer_wait_ms_ = ms; }
    void set_give_up_ms(int ms) { give_up_ms_ = ms; }
    int give_up_ms() const { return give_up_ms_; }

private:
    enum class Asked { Raised, Busy, NoAnswer };

    // How a try to take the folder's claim ended.
    enum class Claim { Taken, Held, Failed };
    // How a try to take the name ended.
    enum class Listen { Listening, NameTaken, Failed };
    // How a connect to the name ended.
    enum class Connect { Connected, NobodyListens, Failed };

    Claim take_claim();
    void release_claim();
    Listen listen();
    Connect connect_to_first(int& fd) const;
    Asked ask_to_raise(int fd) const;
    void on_new_connection();

    QString name_;
    QString claim_name_;
    int claim_fd_ = -1;
    QString claim_error_;
    int listen_fd_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    QString listen_error_;
    std::function<bool()> raise_;
    int answer_wait_ms_ = 3000;
    int give_up_ms_ = 5000;
};

}  // namespace mantivo
