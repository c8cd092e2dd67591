// The output selectors and the preset lists as widgets: what they list, and
// exactly when they notify.

#include <QSignalSpy>
#include <QTest>

#include "app/PresetComboBox.h"
#include "app/PresetsPanel.h"
#include "app/ProfileSelectors.h"
#include "app/SelectorComboBox.h"
#include "profiles/Profiles.h"

using app::PresetComboBox;
using app::PresetsPanel;
using app::ProfileSelectors;
using app::SelectorComboBox;
using profiles::PresetList;

// Each test builds its widgets as children of a local `QWidget`, so destroying that widget at the
// end of the test also destroys the combo boxes that were handed over with `new`.
class ProfileSelectorsTest : public QObject {
    Q_OBJECT

private slots:
    void categoriesAreListedWithoutNotifying()
    {
        QWidget window;
        auto* category = new SelectorComboBox(&window);
        QSignalSpy changed(category, &SelectorComboBox::changed);
        // The spy is attached before `ProfileSelectors` is built, so the zero count at the end
        // shows that filling the category list during construction raises no `changed` signal.
        ProfileSelectors selectors(category, new SelectorComboBox(&window));
        QCOMPARE(category->count(), 11);
        QCOMPARE(category->itemText(0), QStringLiteral("AVI视频"));
        QCOMPARE(category->itemText(10), QStringLiteral("Flash视频"));
        QCOMPARE(category->currentIndex(), 0);
        QVERIFY(!category->itemIcon(5).isNull());
        QCOMPARE(changed.count(), 0);
    }

    void everyFillEndsWithAProfileChangeEvenAtTheSameIndex()
    {
        QWidget window;
        ProfileSelectors selectors(new SelectorComboBox(&window), new SelectorComboBox(&window));
        QSignalSpy profileChanged(&selectors, &ProfileSelectors::profileChanged);
        // Both fills leave the profile index at 0, yet each one raises `profileChanged`, so the
        // spy sees two signals.
        selectors.fillProfiles();
        selectors.fillProfiles();
        QCOMPARE(profileChanged.count(), 2);
        QCOMPARE(selectors.profileSelector()->count(), 7);
        QCOMPARE(selectors.chosenCaption(), QStringLiteral("AVI标准视频(*.avi)"));
        // Both expected row numbers in this file agree with (category + 1) * 100 + entry: (0 + 1)
        // * 100 + 0 = 100 here, and (4 + 1) * 100 + 14 = 514 in the next test.
        QCOMPARE(selectors.rowProfileNumber(), 100);
        QCOMPARE(profiles::profileCodeOf(selectors.chosenProfile()), 1600);

        // `setProfileIndex` notifies even when the index is already 0, which is what takes the
        // count from 2 to 3.
        selectors.setProfileIndex(0);
        QCOMPARE(profileChanged.count(), 3);
        // Setting the index the plain way raises nothing.
        selectors.profileSelector()->setCurrentIndex(3);
        QCOMPARE(profileChanged.count(), 3);
    }

    void choosingACategoryRefillsAndChoosesItsFirstProfile()
    {
        QWidget window;
        ProfileSelectors selectors(new SelectorComboBox(&window), new SelectorComboBox(&window));
        // The test wires `categoryChanged` to `fillProfiles` itself, so refilling the profiles
        // depends on this connection.
        connect(&selectors, &ProfileSelectors::categoryChanged, &selectors, &ProfileSelectors::fillProfiles);
        QSignalSpy categoryChanged(&selectors, &ProfileSelectors::categoryChanged);
        QSignalSpy profileChanged(&selectors, &ProfileSelectors::profileChanged);

        // The count of 3 checked below comes from one signal per step: this fill, then
        // `setProfileIndex(14)`, then the refill caused by the second `setCategoryIndex(4)`.
        selectors.setCategoryIndex(4);
        selectors.setProfileIndex(14);
        QCOMPARE(selectors.rowProfileNumber(), 514);
        QCOMPARE(profiles::profileCodeOf(selectors.chosenProfile()), 114);
        QCOMPARE(selectors.profileSelector()->count(), 15);

        selectors.setCategoryIndex(4);  // unchanged, still notifies and refills
        QCOMPARE(categoryChanged.count(), 2);
        QCOMPARE(profileChanged.count(), 3);
        // A refill goes back to the first profile even though the category did not change.
        QCOMPARE(selectors.profileIndex(), 0);
        // The two profile icons alternate.
        const auto* profile = selectors.profileSelector();
        // `QIcon` has no equality operator, so the icons are compared as images rendered at 32
        // pixels: entries 0 and 2 must match and entries 0 and 1 must differ.
        QCOMPARE(profile->itemIcon(0).pixmap(32).toImage(), profile->itemIcon(2).pixmap(32).toImage());
        QVERIFY(profile->itemIcon(0).pixmap(32).toImage() != profile->itemIcon(1).pixmap(32).toImage());
    }

    void userChoiceOfTheShownCategoryNotifies()
    {
        QWidget window;
        ProfileSelectors selectors(new SelectorComboBox(&window), new SelectorComboBox(&window));
        QSignalSpy categoryChanged(&selectors, &ProfileSelectors::categoryChanged);
        // Emitting `activated` by hand stands in for a user's pick; index 0 is already shown, and
        // the pick still notifies once.
        emit selectors.categorySelector()->activated(0);
        QCOMPARE(categoryChanged.count(), 1);
    }

    void fillShowsTheDefaultsOfTheProfile()
    {
        QWidget group;
        PresetsPanel panel(&group);
        // `fill` takes the same row number that `rowProfileNumber` returns.
        panel.fill(100);
        QCOMPARE(panel.presetString(), QStringLiteral("000310000904"));
        const profiles::PresetTexts texts = panel.shownTexts();
        QCOMPARE(texts[PresetList::VideoBitrate], std::string("816 kbps"));
        QCOMPARE(texts[PresetList::FrameRate], std::string("25.00"));
        // The lists are found by object name under `group`, so the panel has to create them as
        // children of the widget it is given, and renaming them breaks this lookup.
        auto* frameSize = group.findChild<PresetComboBox*>(QStringLiteral("bsSkinComboBox1"));
        QVERIFY(frameSize);
        QCOMPARE(frameSize->count(), 27);
        QCOMPARE(frameSize->maxVisibleItems(), 8);
        QVERIFY(group.findChild<PresetComboBox*>(QStringLiteral("bsSkinComboBox10")));
    }

    void audioOnlyProfilesDisableTheFourVideoLists()
    {
        QWidget group;
        PresetsPanel panel(&group);
        panel.fill(600);
        for (PresetList which : profiles::kFillOrder) {
            // Only the lists for which `isVideoList` is true are disabled, and they show the texts
            // checked below in place of an entry.
            QCOMPARE(panel.list(which)->isEnabled(), !profiles::isVideoList(which));
        }
        QCOMPARE(panel.list(PresetList::FrameSize)->shownText(), QStringLiteral("该格式无视频"));
        QCOMPARE(panel.list(PresetList::AspectMode)->shownText(), QStringLiteral("无视频"));
        // A later video profile enables every list again, so each fill sets the enabled state
        // afresh.
        panel.fill(1100);
        for (PresetList which : profiles::kFillOrder)
            QVERIFY(panel.list(which)->isEnabled());
    }

    void listsNotifyOnlyWhenTheirTextChangesInFillOrder()
    {
        QWidget group;
        PresetsPanel panel(&group);
        panel.fill(100);
        QList<PresetList> order;
        QList<int> entriesOfTheNextList;
        // Along with each notification, the lambda records how many entries the aspect list has at
        // that moment.
        connect(&panel, &PresetsPanel::listChanged, &panel, [&](PresetList which) {
            order << which;
            entriesOfTheNextList << panel.list(PresetList::AspectMode)->count();
        });

        // Row 200 gives the same shown texts as row 100, so no list notifies.
        panel.fill(200);  // same lists, same defaults
        QVERIFY(order.isEmpty());

        panel.fill(509);
        const QList<PresetList> expected = {PresetList::FrameSize, PresetList::VideoBitrate, PresetList::FrameRate,
                                            PresetList::AudioBitrate, PresetList::SampleRate};
        QCOMPARE(order, expected);  // the aspect mode stays "保持原视频模式"
        // Each list notified before the aspect list, filled last, had entries again.
        QCOMPARE(entriesOfTheNextList, QList<int>(5, 0));
        QCOMPARE(panel.list(PresetList::FrameRate)->shownText(), QStringLiteral("12"));
    }

    void anEntryBeyondTheListLeavesItsTextAndStaysQuiet()
    {
        QWidget group;
        PresetsPanel panel(&group);
        panel.fill(100);  // A1: "128 kbps" is entry 10
        panel.fill(900);  // A2: "128 kbps" is entry 2; the text did not change
        QSignalSpy changed(&panel, &PresetsPanel::listChanged);
        profiles::PresetIndices restored = panel.chosenEntries();
        restored[PresetList::AudioBitrate] = 10;
        // Entry 10 does not exist in the list of row 900, so `chooseEntries` leaves the chosen
        // entry at -1 and keeps the old text; since the text is unchanged, nothing is signalled.
        panel.chooseEntries(restored);
        QCOMPARE(changed.count(), 0);
        PresetComboBox* audio = panel.list(PresetList::AudioBitrate);
        QCOMPARE(audio->chosenEntry(), -1);
        QCOMPARE(audio->shownText(), QStringLiteral("128 kbps"));
        QCOMPARE(panel.shownTexts()[PresetList::AudioBitrate], std::string("128 kbps"));

        // Choosing an entry that exists changes the text, which raises exactly one notification.
        audio->chooseEntry(3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(audio->shownText(), QStringLiteral("160 kbps"));
    }

    void aUserChoiceNotifiesWhenItChangesTheText()
    {
        QWidget group;
        PresetsPanel panel(&group);
        panel.fill(100);
        QSignalSpy changed(&panel, &PresetsPanel::listChanged);
        PresetComboBox* rate = panel.list(PresetList::SampleRate);
        // Activating the entry that is already chosen leaves the text unchanged, so nothing is
        // signalled.
        emit rate->activated(rate->chosenEntry());
        QCOMPARE(changed.count(), 0);
        rate->setCurrentIndex(0);
        // The count of 1 right after this line shows that only `activated`, not the earlier plain
        // `setCurrentIndex`, raises `listChanged`.
        emit rate->activated(0);
        QCOMPARE(changed.count(), 1);
        // The signal's argument names the list; reading it back with `value<PresetList>()` needs
        // `PresetList` to be usable as a Qt meta type.
        QCOMPARE(changed.at(0).at(0).value<PresetList>(), PresetList::SampleRate);
        QCOMPARE(rate->shownText(), QStringLiteral("11025"));
    }
};

QTEST_MAIN(ProfileSelectorsTest)
#include "ProfileSelectorsTest.moc"
