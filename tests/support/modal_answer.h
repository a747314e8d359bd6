#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

namespace margrove::testing {

// Answers the next modal window from inside its own event loop: a key or click
// that opens a window with exec() returns only once that window closes. The
// answer waits for the window to be active, hands it to `answer`, and then
// closes it if the answer left it open. A window that never opens leaves the
// answer unused; opened() says whether one did.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QDialog&)> answer) : state_(std::make_shared<State>()) {
        state_->answer = std::move(answer);
        QMetaObject::invokeMethod(
            qApp,
            [state = state_] {
                if (state->withdrawn)
                    return;
                QDialog* modal = nullptr;
                static_cast<void>(QTest::qWaitFor([&] {
                    modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    return modal && modal->isActiveWindow();
                }));
                if (!modal)
                    return;
                state->opened = true;
                state->answer(*modal);
                if (modal->isVisible())
                    modal->reject();
            },
            Qt::QueuedConnection);
    }

    // After the key or click: whether a modal window opened and was answered.
    // Withdraws the answer if none did, so that it never waits on a later window.
    bool opened() {
        state_->withdrawn = true;
        QCoreApplication::processEvents();
        return state_->opened;
    }

private:
    struct State {
        std::function<void(QDialog&)> answer;
        bool withdrawn = false;
        bool opened = false;
    };
    std::shared_ptr<State> state_;
};

} // namespace margrove::testing
