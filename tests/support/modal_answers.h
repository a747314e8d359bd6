#pragma once

#include <QDialog>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>

namespace margrove::testing {

// Answers modal dialogs as they open, on events rather than timers: each
// answer waits for the next dialog of its type to show, then runs inside that
// dialog's own modal loop once the dialog is active; a dialog the answer
// leaves open is rejected after it. A dialog opened from
// inside an answer (a warning box from accept()) is answered the same way, by
// an answer queued before the call that opens it. A dialog that shows with no
// answer for it is rejected and noted; should the answers leave a dialog open
// past the patience, every dialog is rejected and that is noted too, so a test
// that misses its moment fails instead of passing or hanging.
class ModalAnswers : public QObject {
public:
    explicit ModalAnswers(std::chrono::milliseconds patience = std::chrono::seconds(60));
    ~ModalAnswers() override;

    // Queues an answer for the next dialog of type Dialog that shows.
    template <typename Dialog> void answerNext(std::function<void(Dialog*)> answer) {
        pending_.push_back({[](QDialog* shown) { return qobject_cast<Dialog*>(shown) != nullptr; },
                            [answer = std::move(answer)](QDialog* shown) {
                                answer(static_cast<Dialog*>(shown));
                            }});
    }

    // True when every answer ran and nothing unexpected happened; report()
    // says what did.
    bool finished() const { return pending_.empty() && problems_.isEmpty(); }
    QString report() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Answer {
        std::function<bool(QDialog*)> fits;
        std::function<void(QDialog*)> run;
    };

    void answer(QDialog* dialog, const Answer& answer);
    void giveUp();

    std::deque<Answer> pending_;
    QStringList problems_;
    QTimer patience_;
};

} // namespace margrove::testing
