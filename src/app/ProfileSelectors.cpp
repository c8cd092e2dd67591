/*
 * Keeps a category selector and a profile selector in step: the categories are listed once at
 * construction, and the profile list is rebuilt from the chosen category's captions whenever
 * fillProfiles() is called. Each selector's changed() is forwarded as this object's
 * categoryChanged() or profileChanged(). Both fills run under signal blockers, so the only
 * notification a profile fill gives is the final setIndexNotifying(0). Every getter reads the
 * widgets' current index or text directly.
 */
#include "app/ProfileSelectors.h"

#include <QAbstractItemView>
#include <QFont>
#include <QSignalBlocker>

#include "app/ProfileIcons.h"
#include "app/SelectorComboBox.h"
#include "profiles/Categories.h"

namespace app {

ProfileSelectors::ProfileSelectors(SelectorComboBox* category, SelectorComboBox* profile, QObject* parent)
    : QObject(parent), category_(category), profile_(profile)
{
    const QSize iconSize(kSelectorIconSize, kSelectorIconSize);
    category_->setIconSize(iconSize);
    category_->setEntryHeight(kCategoryItemHeight);
    category_->setMaxVisibleItems(kCategoryVisibleItems);

    profile_->setIconSize(iconSize);
    profile_->setEntryHeight(kProfileItemHeight);
    profile_->setMaxVisibleItems(kProfileVisibleItems);
    QFont bold = profile_->font();
    bold.setPixelSize(kProfileFontPixels);
    bold.setBold(true);
    profile_->setFont(bold);
    // The popup view gets the bold font too, so the open list shows the same 12-pixel bold
    // captions as the closed box.
    profile_->view()->setFont(bold);

    connect(category_, &SelectorComboBox::changed, this, &ProfileSelectors::categoryChanged);
    connect(profile_, &SelectorComboBox::changed, this, &ProfileSelectors::profileChanged);
    // Called after the connections, but its signal blocker keeps categoryChanged() from being
    // raised at construction.
    fillCategories();
}

void ProfileSelectors::fillCategories()
{
    const QSignalBlocker quiet(category_);
    category_->clear();
    for (const profiles::Category& c : profiles::categories()) {
        category_->addItem(categoryIcon(c.code), QString::fromUtf8(c.caption.data(), qsizetype(c.caption.size())));
    }
    category_->setCurrentIndex(0);
}

void ProfileSelectors::fillProfiles()
{
    {
        const QSignalBlocker quiet(profile_);
        profile_->clear();
        profile_->update();
        // -1 when no category is chosen, and the profile list then stays empty.
        const int index = categoryIndex();
        if (index >= 0) {
            const auto captions = profiles::categories()[index].profileCaptions;
            for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
                // Row parity picks the icon: even rows take profileIcon(0) and odd rows
                // profileIcon(1).
                profile_->addItem(profileIcon(i % 2), QString::fromUtf8(captions[i].data(), qsizetype(captions[i].size())));
            }
        }
        profile_->update();
    }
    // Outside the blocker's scope, so changed() fires once after the list is complete.
    profile_->setIndexNotifying(0);
}

int ProfileSelectors::categoryIndex() const
{
    return category_->currentIndex();
}

int ProfileSelectors::profileIndex() const
{
    return profile_->currentIndex();
}

profiles::ProfileId ProfileSelectors::chosenProfile() const
{
    return {categoryIndex(), profileIndex()};
}

int ProfileSelectors::rowProfileNumber() const
{
    // Category 2 with profile 5 gives 305; with an empty profile list the index is -1, so category
    // 0 gives 99.
    return (categoryIndex() + 1) * 100 + profileIndex();
}

QString ProfileSelectors::chosenCaption() const
{
    return profile_->currentText();
}

void ProfileSelectors::setCategoryIndex(int index)
{
    category_->setIndexNotifying(index);
}

void ProfileSelectors::setProfileIndex(int index)
{
    profile_->setIndexNotifying(index);
}

}  // namespace app
