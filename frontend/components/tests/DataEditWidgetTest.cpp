#include "ActiveWindow.h"
#include "DataEdit.h"
#include "LineEditView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

class DataEditWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = new QWidget;
        auto* layout = new QVBoxLayout(m_window);
        m_label = new QLabel(m_window);
        m_field = new TDataEdit(m_window);
        m_other = new QLineEdit(m_window);
        layout->addWidget(m_label);
        layout->addWidget(m_field);
        layout->addWidget(m_other);
        m_messages.clear();
        m_field->SetMessageHandler([this](TDataEdit*, const QString& message) { m_messages << message; });
        m_field->SetEditLabel(m_label);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(ShowActive(m_window)); // the tests move the focus between the fields
    }
    void cleanup() { delete m_window; }

    void labelShowsCaptionAndUnits()
    {
        m_field->SetCaption("Pile length");
        m_field->SetUnitsString("L");
        QCOMPARE(m_label->text(), QString("Pile length (in)"));
        m_field->SetUnits(2);
        QCOMPARE(m_label->text(), QString("Pile length (m)"));
        QCOMPARE(m_label->buddy(), static_cast<QWidget*>(m_field));
        m_field->setEnabled(false);
        QVERIFY(!m_label->isEnabled());
    }

    void enterEvaluatesAndSelectsAll()
    {
        m_field->setFocus();
        m_field->clear();
        QTest::keyClicks(m_field, "2*3");
        QTest::keyClick(m_field, Qt::Key_Return);
        QCOMPARE(m_field->text(), QString("6"));
        QCOMPARE(m_field->selectedText(), QString("6"));
        QVERIFY(m_field->Model().IsValid());
        QVERIFY(m_messages.isEmpty());
    }

    void operatorOverFullSelectionIsAppended()
    {
        m_field->setFocus();
        m_field->setText("12");
        m_field->selectAll();
        QTest::keyClicks(m_field, "*2");
        QCOMPARE(m_field->text(), QString("12*2"));
        m_field->selectAll();
        QTest::keyClicks(m_field, "5"); // a digit still replaces the selection
        QCOMPARE(m_field->text(), QString("5"));
    }

    void enteringSelectsTheValue_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selection"); // selected as the field is entered
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("text");
        const struct {
            const char* name;
            Qt::FocusReason reason;
        } entered[] = {
            {"Tab", Qt::TabFocusReason},
            {"Shift+Tab", Qt::BacktabFocusReason},
            {"the label's key", Qt::ShortcutFocusReason},
            {"back from the menu bar", Qt::MenuBarFocusReason},
            {"its window opened or brought forward", Qt::OtherFocusReason},
            {"its dialog opened, with the field's focus", Qt::ActiveWindowFocusReason},
        };
        for (const auto& e : entered) {
            QTest::addRow("%s, a digit", e.name) << int(e.reason) << "7" << "0.3" << 0 << "7";
            QTest::addRow("%s, an operator", e.name) << int(e.reason) << "*2" << "0.3" << 0 << "0.3*2";
        }
        QTest::newRow("a click at the end, a digit") << int(Qt::MouseFocusReason) << "7" << "" << 3 << "0.37";
        QTest::newRow("back from a context menu, a digit") << int(Qt::PopupFocusReason) << "7" << "3" << 3 << "0.7";
    }
    // A field entered other than by a click has its whole value selected,
    // the cursor at its start: a digit replaces the value, an operator is
    // appended to it. A click places the cursor where it falls; the focus
    // back from a context menu keeps the part the user selected ("3").
    void enteringSelectsTheValue()
    {
        QFETCH(int, reason);
        QFETCH(QString, typed);
        QFETCH(QString, selection);
        QFETCH(int, cursor);
        QFETCH(QString, text);
        m_other->setFocus();
        m_field->SetNumber(0.3L);
        QVERIFY(!m_field->hasFocus());
        if (reason == Qt::MouseFocusReason) {
            QTest::mouseClick(m_field, Qt::LeftButton, {}, QPoint(m_field->width() - 4, m_field->height() / 2));
        } else if (reason == Qt::PopupFocusReason) {
            m_field->setFocus(Qt::MouseFocusReason);
            m_field->setSelection(2, 1);
            m_other->setFocus(Qt::PopupFocusReason);
            m_field->setFocus(Qt::PopupFocusReason);
        } else {
            m_field->setFocus(Qt::FocusReason(reason));
        }
        QVERIFY(m_field->hasFocus());
        QCOMPARE(m_field->selectedText(), selection);
        QCOMPARE(m_field->cursorPosition(), cursor);
        QTest::keyClicks(m_field, typed);
        QCOMPARE(m_field->text(), text);
        QVERIFY(m_messages.isEmpty());
    }

    // A refused entry's message box takes the activation; the field gets the
    // focus back as its window becomes active again, its value selected. The
    // next time that window becomes active again (after another program),
    // the field is as it was left.
    void theFocusBackAfterARefusalSelectsTheValue()
    {
        QWidget box; // stands for the message box
        m_field->SetMessageHandler([&](TDataEdit*, const QString& message) {
            m_messages << message;
            QVERIFY(ShowActive(&box));
        });
        m_field->setFocus(Qt::MouseFocusReason);
        m_field->setText("1/0");
        m_other->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!m_field->hasFocus());
        box.hide();
        QVERIFY(ShowActive(m_window));
        QVERIFY(m_field->hasFocus());
        QCOMPARE(m_field->selectedText(), QString("1/0"));
        QCOMPARE(m_field->cursorPosition(), 0);

        m_field->setCursorPosition(1);
        QVERIFY(ShowActive(&box));
        QVERIFY(ShowActive(m_window));
        QVERIFY(m_field->hasFocus());
        QCOMPARE(m_field->selectedText(), QString());
        QCOMPARE(m_field->cursorPosition(), 1);

        // Refused at Enter, where the field keeps the focus: a value typed
        // after it is not selected when the window comes back.
        m_field->SetMessageHandler([&](TDataEdit*, const QString& message) { m_messages << message; });
        QTest::keyClick(m_field, Qt::Key_Return);
        QCOMPARE(m_messages.size(), 2);
        QTest::keyClicks(m_field, "12");
        QVERIFY(ShowActive(&box));
        QVERIFY(ShowActive(m_window));
        QCOMPARE(m_field->selectedText(), QString());
        QTest::keyClicks(m_field, "3");
        QCOMPARE(m_field->text(), QString("123"));
    }

    void leavingWithAnInvalidEntryReportsAndKeepsFocus()
    {
        m_field->setFocus();
        QVERIFY(QTest::qWaitFor([this] { return m_field->hasFocus(); }));
        m_field->setText("1/0");
        m_other->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0], QString("Entry could not be evaluated:\rdivision by zero"));
        QCOMPARE(m_field->text(), QString("1/0"));
        QVERIFY(m_field->hasFocus());
        QVERIFY(!m_field->Validate());
    }

    void boundIsSubstitutedAndReported()
    {
        m_field->Model().SetMaxVal(10.0L);
        m_field->setText("1e3");
        QVERIFY(!m_field->Validate());
        QCOMPARE(m_field->text(), QString("10"));
        QCOMPARE(m_messages.last(), QString("Entry must be less than or equal to 10"));
        QVERIFY(m_field->Validate());
    }

    // A value longer than the field shows from its start whenever the field
    // is not being edited: loaded, reloaded, or left; and as it is entered by
    // a key or by its window. Its leading digits and the decimal point stay
    // in view.
    void aLongValueShowsItsStart()
    {
        const QString density = QStringLiteral("0.000233931414106785177");
        struct Case {
            const char* what;
            std::function<void(TDataEdit& field, QLineEdit& other)> act;
        };
        const Case cases[] = {
            {"loaded into a field without the focus", [](TDataEdit& f, QLineEdit&) { f.SetNumber(0.000233931414106785177L); }},
            {"loaded into the field with the focus",
             [](TDataEdit& f, QLineEdit&) {
                 f.setFocus();
                 f.SetNumber(0.000233931414106785177L);
             }},
            {"reloaded in other units",
             [](TDataEdit& f, QLineEdit&) {
                 f.SetNumber(2.5L);
                 f.SetNumber(0.000233931414106785177L);
             }},
            {"typed and left with Tab",
             [&density](TDataEdit& f, QLineEdit& other) {
                 f.setFocus();
                 f.clear();
                 QTest::keyClicks(&f, density);
                 other.setFocus(Qt::TabFocusReason);
             }},
            {"loaded, then entered with Tab",
             [](TDataEdit& f, QLineEdit& other) {
                 other.setFocus();
                 f.SetNumber(0.000233931414106785177L);
                 f.setFocus(Qt::TabFocusReason);
             }},
            {"typed, left, then entered with Shift+Tab",
             [&density](TDataEdit& f, QLineEdit& other) {
                 f.setFocus();
                 f.clear();
                 QTest::keyClicks(&f, density);
                 other.setFocus(Qt::TabFocusReason);
                 f.setFocus(Qt::BacktabFocusReason);
             }},
            {"typed as an expression and left with a click",
             [&density](TDataEdit& f, QLineEdit& other) {
                 f.setFocus();
                 f.clear();
                 QTest::keyClicks(&f, density + "*1");
                 other.setFocus(Qt::MouseFocusReason);
             }},
        };
        for (const Case& c : cases) {
            cleanup();
            init();
            m_field->setFixedWidth(m_field->fontMetrics().horizontalAdvance(density) / 2);
            c.act(*m_field, *m_other);
            QVERIFY2(m_field->text() == density, c.what);
            QVERIFY2(Overflows(m_field), c.what);
            QVERIFY2(FirstShownPosition(m_field) == 0, c.what);
            QVERIFY2(m_messages.isEmpty(), c.what);
        }
    }

    // While the user types, the cursor stays where the user put it: neither
    // typing nor a menu or another window taking the focus moves it.
    void typingKeepsTheCursorWhereTheUserPutsIt()
    {
        m_field->setFixedWidth(m_field->fontMetrics().horizontalAdvance("0.000233931414"));
        m_field->setFocus();
        QVERIFY(QTest::qWaitFor([this] { return m_field->hasFocus(); }));
        m_field->clear();
        QTest::keyClicks(m_field, "0.000233931414106785177");
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(m_field, Qt::Key_Left);
        QTest::keyClicks(m_field, "9");
        QCOMPARE(m_field->text(), QString("0.0002339314141067985177"));
        QCOMPARE(m_field->cursorPosition(), 19);
        QVERIFY(FirstShownPosition(m_field) > 0); // the cursor is in view, the start is not
        for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(m_field, &out);
            QCOMPARE(m_field->cursorPosition(), 19);
        }
        QVERIFY(m_messages.isEmpty());
    }

private:
    QWidget* m_window = nullptr;
    QLabel* m_label = nullptr;
    TDataEdit* m_field = nullptr;
    QLineEdit* m_other = nullptr;
    QStringList m_messages;
};

QTEST_MAIN(DataEditWidgetTest)
#include "DataEditWidgetTest.moc"
