// Every control of the settings pages driven by real input: what each writes to settings.json,
// the toast it shows or does not show, and what the controls show for the stored values.

#include "SettingsScene.h"
#include "TestMain.h"
#include "store/SettingsStore.h"

#include <QImage>
#include <QRegularExpression>

using namespace SettingsScene;

namespace {

// The handle is a property of the slider and not a named item. Null comes back if the property
// holds no item.
QQuickItem *handleOf(QQuickItem *slider)
{
    return slider->property("handle").value<QQuickItem *>();
}

// Drags the slider's handle towards the middle of its track in 4-pixel moves and returns the
// value stored under `key` after each move; settings.json must hold the last one before the
// button is released.
QList<double> dragSlider(const Scene &scene, QQuickItem *slider, const QString &key)
{
    QList<double> stored;
    const QPoint start = scene.settledCentre(handleOf(slider));
    // Moving towards the middle leaves room for the whole drag of 15 times 4, or 60 pixels. With
    // the handle at x 300 and the slider's centre at 200 the direction is -1 and the drag ends at
    // 240; a handle at the left end goes right.
    const int direction = centreOf(slider).x() >= start.x() ? 1 : -1;
    QTest::mouseMove(scene.view(), start);
    QTest::mousePress(scene.view(), Qt::LeftButton, {}, start);
    QPoint point = start;
    for (int move = 0; move < 15; ++move) {
        point += QPoint(4 * direction, 0);
        QTest::mouseMove(scene.view(), point);
        // Read from the store in memory straight after the move, without waiting, so a value
        // applied late shows up as a repeat of the one before.
        stored.append(scene.app->settingsStore().values().value(key).toDouble());
    }
    // The slider values are never negative, so -1 can mark a file that lagged behind. It becomes
    // the last entry, which is why callers look for it before they use constLast. The check must
    // come before the release, or a write made only at the end of the drag would pass.
    if (scene.storedSettings().value(key).toDouble() != stored.constLast())
        stored.append(-1);
    QTest::mouseRelease(scene.view(), Qt::LeftButton, {}, point);
    return stored;
}

// Opens the combo box and picks the entry showing `text`.
void choose(const Scene &scene, const QString &comboName, const QString &text)
{
    scene.click(scene.item(comboName));
    QQuickItem *entry = nullptr;
    // The entries may appear only after the popup has opened and been laid out, so the lookup is
    // repeated on each poll until the entry has a height and can be clicked. On a timeout the
    // macro leaves only this helper; the caller goes on and fails at its own comparisons.
    QTRY_VERIFY((entry = scene.item(u"comboEntry_"_s + text)) && entry->isVisible() && entry->height() > 0);
    scene.click(entry);
}

} // namespace

// Each test row opens its own Scene with its own home, so settings written by one row never reach
// the next. Most checks read settings.json right after the input without polling, so they also
// require that a change is written at once.
class SettingsControlsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void appearanceSlidersWriteThreeDecimalsWhileDragging_data()
    {
        QTest::addColumn<QString>("key");
        // The top of the slider's range, which differs by setting. It is compared with the control
        // itself and then used as the limit for the stored values.
        QTest::addColumn<double>("to");
        QTest::newRow("main window opacity") << u"mainWindowOpacity"_s << 1.0;
        QTest::newRow("right panel opacity") << u"mainRightPanelOpacity"_s << 0.8;
        QTest::newRow("wallpaper blur") << u"mainWallpaperBlur"_s << 1.0;
        QTest::newRow("light, default priority") << u"mainDefaultTodoAlphaLight"_s << 0.6;
        QTest::newRow("light, other priorities") << u"mainPriorityTodoAlphaLight"_s << 0.6;
        QTest::newRow("dark, default priority") << u"mainDefaultTodoAlphaDark"_s << 0.6;
        QTest::newRow("dark, other priorities") << u"mainPriorityTodoAlphaDark"_s << 0.6;
    }

    void appearanceSlidersWriteThreeDecimalsWhileDragging()
    {
        QFETCH(QString, key);
        QFETCH(double, to);
        Scene scene;
        QVERIFY(scene.open());
        QQuickItem *slider = scene.item(u"slider_"_s + key);
        // Mouse events hit only what is visible, so a slider further down the page has to be
        // scrolled in before it can be dragged.
        QVERIFY(scene.bringIntoView(slider, u"page0"_s));
        QCOMPARE(slider->property("to").toDouble(), to);

        const QList<double> stored = dragSlider(scene, slider, key);
        QVERIFY2(!stored.contains(-1), "settings.json lagged behind the drag");
        // Neighbouring moves may round to the same value, so five different ones among 15 moves
        // are enough. A slider that wrote nothing until the release would give a single value.
        QVERIFY2(QSet<double>(stored.cbegin(), stored.cend()).size() >= 5, "the drag was not written as it went");
        for (const double value : stored) {
            // For example, 0.445 times 1000 is 445 and passes, while 0.4455 gives 445.5 and fails.
            // The message prints 17 digits so that a stray binary remainder can be seen.
            QVERIFY2(hasThreeDecimals(value), qPrintable(QString::number(value, 'g', 17)));
            QVERIFY(value >= 0 && value <= to);
        }
        // The label always shows three decimals, so a stored 0.5 has to read 0.500.
        QCOMPARE(scene.item(u"value_"_s + key)->property("text").toString(),
                 QString::number(stored.constLast(), 'f', 3));
        // Dragging must stay silent, as a toast for each step would flood the window.
        QCOMPARE(scene.state("toastMessage").toString(), QString());
    }

    // Unlike the appearance sliders, this one stores percents without a fraction: 72 is valid,
    // 72.4 is not. Its label is the same number followed by a percent sign.
    void noteOpacitySliderWritesWholePercents()
    {
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(scene.showPage(1));
        const QList<double> stored = dragSlider(scene, scene.item(u"noteOpacitySlider"_s), u"opacity"_s);
        QVERIFY(!stored.contains(-1));
        QVERIFY(QSet<double>(stored.cbegin(), stored.cend()).size() >= 5);
        for (const double value : stored)
            QCOMPARE(value, std::round(value));
        QCOMPARE(scene.item(u"noteOpacityLabel"_s)->property("text").toString(),
                 QString::number(stored.constLast()) + u"%"_s);
        QCOMPARE(scene.state("toastMessage").toString(), QString());
    }

    void combosShowTheStoredValue_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        const QString theme = u"noteThemeCombo"_s;
        QTest::newRow("follow the system") << theme << u"noteTheme"_s << QVariant(u"system"_s) << u"跟随系统"_s;
        QTest::newRow("light") << theme << u"noteTheme"_s << QVariant(u"light"_s) << u"白色"_s;
        QTest::newRow("dark") << theme << u"noteTheme"_s << QVariant(u"dark"_s) << u"黑色"_s;
        // A text the combo box does not know, even an empty one, still has to show an entry: the
        // note theme falls back to the dark one, and the priority style further down to the
        // colourful one.
        QTest::newRow("another text") << theme << u"noteTheme"_s << QVariant(u"sepia"_s) << u"黑色"_s;
        QTest::newRow("empty text") << theme << u"noteTheme"_s << QVariant(QString()) << u"黑色"_s;
        // A value that is no text reads as the default theme.
        QTest::newRow("a number") << theme << u"noteTheme"_s << QVariant(7) << u"跟随系统"_s;
        const QString style = u"priorityStyleCombo"_s;
        QTest::newRow("simple") << style << u"priorityStyle"_s << QVariant(u"simple"_s) << u"简约"_s;
        QTest::newRow("colourful") << style << u"priorityStyle"_s << QVariant(u"colorful"_s) << u"多彩"_s;
        QTest::newRow("another style") << style << u"priorityStyle"_s << QVariant(u"plain"_s) << u"多彩"_s;
    }

    void combosShowTheStoredValue()
    {
        QFETCH(QString, combo);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(scene.showPage(1));
        // The setting changes while the page is already open, so this also shows that the combo
        // box follows the store and does not just read it once.
        scene.app->updateSetting(key, value);
        QCOMPARE(scene.item(combo)->property("displayText").toString(), shown);
    }

    void combosWriteTheChosenValue_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("toast");
        const QString theme = u"noteThemeCombo"_s;
        const QString themeToast = u"待办窗口颜色已更新"_s;
        QTest::newRow("dark") << theme << u"noteTheme"_s << u"system"_s << u"黑色"_s << u"dark"_s << themeToast;
        QTest::newRow("light") << theme << u"noteTheme"_s << u"system"_s << u"白色"_s << u"light"_s << themeToast;
        // Each row starts from a value other than the one it picks, so an entry that writes
        // nothing is noticed. That is why this row begins with dark.
        QTest::newRow("system") << theme << u"noteTheme"_s << u"dark"_s << u"跟随系统"_s << u"system"_s << themeToast;
        const QString style = u"priorityStyleCombo"_s;
        QTest::newRow("simple") << style << u"priorityStyle"_s << u"colorful"_s << u"简约"_s << u"simple"_s
                                << u"设置已保存"_s;
        QTest::newRow("colourful") << style << u"priorityStyle"_s << u"simple"_s << u"多彩"_s << u"colorful"_s
                                   << u"设置已保存"_s;
    }

    void combosWriteTheChosenValue()
    {
        QFETCH(QString, combo);
        QFETCH(QString, key);
        QFETCH(QString, before);
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        QFETCH(QString, toast);
        Scene scene;
        QVERIFY(scene.open());
        // The starting value is set before the page is shown and the entry picked, so the toast
        // compared at the end has to come from the choice.
        scene.app->updateSetting(key, before);
        QVERIFY(scene.showPage(1));
        choose(scene, combo, entry);
        QCOMPARE(scene.storedSettings().value(key).toString(), stored);
        // Picking an entry must also leave it displayed, which fails if the combo box loses its
        // link to the stored value.
        QCOMPARE(scene.item(combo)->property("displayText").toString(), entry);
        QCOMPARE(scene.state("toastMessage").toString(), toast);
    }

    void wrapSwitchTurnsWrappingOffAndOn()
    {
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(scene.showPage(1));
        QQuickItem *wrap = scene.item(u"wrapSwitch"_s);
        QCOMPARE(wrap->property("checked").toBool(), true);
        scene.click(wrap);
        // Compared as a JSON value, because a missing key is undefined and not equal to false.
        // With toBool a setting that was never written would pass here.
        QCOMPARE(scene.storedSettings().value(u"todosWrapEnabled"_s), QJsonValue(false));
        QCOMPARE(wrap->property("checked").toBool(), false);
        QCOMPARE(scene.state("toastMessage").toString(), u"已关闭待办换行"_s);
        // The second click starts from the state the first one left, so it shows that the switch
        // still follows the setting after being used.
        scene.click(wrap);
        QCOMPARE(scene.storedSettings().value(u"todosWrapEnabled"_s), QJsonValue(true));
        QCOMPARE(scene.state("toastMessage").toString(), u"已允许待办换行"_s);
    }

    void wallpaperChoices_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("toast");
        QTest::newRow("default") << u"system"_s << u"default"_s << false << u"default"_s << u"已切换为默认背景图片"_s;
        QTest::newRow("system") << u"default"_s << u"system"_s << false << u"system"_s << u"主窗口背景已跟随系统壁纸"_s;
        QTest::newRow("upload") << u"default"_s << u"custom"_s << true << u"custom"_s << u"主窗口背景已更新"_s;
        // The only row where the mode differs from the choice: the custom picture is clicked, the
        // dialog gives no file, and the mode has to stay at default.
        QTest::newRow("upload cancelled")
            << u"default"_s << u"custom"_s << false << u"default"_s << u"已取消选择壁纸"_s;
    }

    void wallpaperChoices()
    {
        QFETCH(QString, before);
        QFETCH(QString, choice);
        QFETCH(bool, picture);
        QFETCH(QString, mode);
        QFETCH(QString, toast);
        Scene scene;
        QVERIFY(scene.open());
        scene.app->setMainWallpaperMode(before);
        // Only the upload row prepares a picture and names it as the dialog's answer. The others
        // leave the answer unset, which plays a cancelled dialog when the custom choice is
        // clicked.
        if (picture) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            // The path climbs one level, so the picture lies outside the app's storage folder, as
            // a user's own file would.
            scene.chooser->openAnswer = scene.home.storageFile(u"../picture.png"_s);
            QVERIFY(image.save(scene.chooser->openAnswer));
        }
        scene.click(scene.item(u"wallpaperMode_"_s + choice));
        QCOMPARE(scene.storedSettings().value(u"mainWallpaperMode"_s).toString(), mode);
        QCOMPARE(scene.state("toastMessage").toString(), toast);
        // Exactly the button of the resulting mode may be checked. After a cancelled upload the
        // click must not leave the custom button checked while the default background is still in
        // use.
        for (const QString &each : {u"default"_s, u"system"_s, u"custom"_s})
            QCOMPARE(scene.item(u"wallpaperMode_"_s + each)->property("checked").toBool(), each == mode);
    }

    void restoreDefaultsResetsTheStrengths()
    {
        Scene scene;
        QVERIFY(scene.open());
        const QStringList keys {u"mainDefaultTodoAlphaLight"_s,
                                u"mainPriorityTodoAlphaLight"_s,
                                u"mainDefaultTodoAlphaDark"_s,
                                u"mainPriorityTodoAlphaDark"_s};
        // All four strengths are moved to 0.05, which equals none of the defaults, so a key that
        // the restore leaves out is caught.
        for (const QString &key : keys)
            scene.app->updateSetting(key, 0.05);
        scene.click(scene.item(u"restoreAppearanceDefaults"_s));
        const QJsonObject stored = scene.storedSettings();
        // The indexes follow the order of the key list: light default, light other, dark default,
        // dark other. Reordering the list means reordering these values too.
        QCOMPARE(stored.value(keys.at(0)).toDouble(), 0.445);
        QCOMPARE(stored.value(keys.at(1)).toDouble(), 0.275);
        QCOMPARE(stored.value(keys.at(2)).toDouble(), 0.13);
        QCOMPARE(stored.value(keys.at(3)).toDouble(), 0.21);
        QCOMPARE(scene.state("toastMessage").toString(), u"主窗口样式已恢复默认"_s);
    }

    void anEditSurvivesOtherChangesUntilCancelled()
    {
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(scene.showPage(2));
        QCOMPARE(scene.state("aiScope").toString(), u"note"_s);
        scene.click(scene.item(u"scopeTab_week"_s));
        // The template is read from the app after the tab has switched the scope, and is the text
        // that cancelling has to bring back.
        const QString storedTemplate = scene.app->summaryTemplate(u"week"_s);
        QQuickItem *editor = scene.item(u"templateEditor"_s);
        QCOMPARE(editor->property("text").toString(), storedTemplate);

        scene.click(editor);
        // Typed keys go to the item with the focus, so typing has to wait until the editor has it.
        QTRY_VERIFY(editor->hasActiveFocus());
        scene.type(u"XYZ"_s);
        const QString edited = editor->property("text").toString();
        // The cursor lands wherever the click fell in the text, so only the presence of the typed
        // letters is checked and not their place.
        QVERIFY(edited.contains(u"XYZ"_s));
        QCOMPARE(scene.state("aiTemplateDraft").toString(), edited);
        QVERIFY(scene.state("aiDirty").toBool());

        // A change to an unrelated setting makes the window take in new values. An editor that
        // simply followed the stored template would lose the typed text at this point.
        scene.app->updateSetting(u"opacity"_s, 33);
        QCOMPARE(editor->property("text").toString(), edited);
        QCOMPARE(scene.state("aiTemplateDraft").toString(), edited);

        scene.click(scene.item(u"templateCancel"_s));
        QCOMPARE(editor->property("text").toString(), storedTemplate);
        QVERIFY(!scene.state("aiDirty").toBool());
        QCOMPARE(scene.state("toastMessage").toString(), QString());
        // Either the key was never written or it still holds the old text. Both mean that
        // cancelling kept the edit out of the file.
        QVERIFY(!scene.storedSettings().contains(u"weekSummaryTemplate"_s)
                || scene.storedSettings().value(u"weekSummaryTemplate"_s).toString() == storedTemplate);
    }

    void templatesAreSavedAndReset_data()
    {
        QTest::addColumn<QString>("scope");
        // The scope's Chinese name, which begins the toasts: for the week row, saving has to show
        // 本周提示词已保存.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("note") << u"note"_s << u"本条"_s << u"noteSummaryTemplate"_s;
        QTest::newRow("week") << u"week"_s << u"本周"_s << u"weekSummaryTemplate"_s;
        QTest::newRow("month") << u"month"_s << u"本月"_s << u"monthSummaryTemplate"_s;
    }

    void templatesAreSavedAndReset()
    {
        QFETCH(QString, scope);
        QFETCH(QString, name);
        QFETCH(QString, key);
        Scene scene;
        QVERIFY(scene.open());
        QVERIFY(scene.showPage(2));
        scene.click(scene.item(u"scopeTab_"_s + scope));
        QQuickItem *editor = scene.item(u"templateEditor"_s);
        scene.click(editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        // Ctrl+End moves the cursor to the end of the text, so the addition is appended wherever
        // the click had put the cursor.
        QTest::keyClick(scene.view(), Qt::Key_End, Qt::ControlModifier);
        scene.type(u" ABC"_s);
        const QString edited = editor->property("text").toString();

        scene.click(scene.item(u"templateSave"_s));
        QCOMPARE(scene.storedSettings().value(key).toString(), edited);
        QVERIFY(!scene.state("aiDirty").toBool());
        QCOMPARE(scene.state("toastMessage").toString(), name + u"提示词已保存"_s);

        // Resetting comes after saving, so there is a stored text of the user's own to replace.
        // Without the save it would only discard a draft.
        scene.click(scene.item(u"templateReset"_s));
        const QString builtIn = scene.app->defaultSummaryTemplate(scope);
        QCOMPARE(scene.app->summaryTemplate(scope), builtIn);
        QCOMPARE(editor->property("text").toString(), builtIn);
        // The file may drop the key or hold the built-in text after a reset; the one thing ruled
        // out is that the edited text remains.
        QVERIFY(scene.storedSettings().value(key).toString() != edited);
        QCOMPARE(scene.state("toastMessage").toString(), name + u"提示词已恢复默认"_s);
    }
};

QUILLET_TEST_MAIN(SettingsControlsTest)
#include "tst_settingscontrols.moc"
