/*
 * Lets the user choose a picture box's image by resource id; StoreSettings finds the image and
 * passes it to the box with that id.
 */
#include "PictureBoxDlg.h"

#include "CheckedAccessors.h"
#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWResourceFile.h"
#include "PictureBox.h"
#include "WidgetSupport.h"

const SettingsDialogKind PictureBoxDlg::kKind = {116, "PictureBox (ID:", 13, 6, 255};

PictureBoxDlg::PictureBoxDlg(FWDocument* owner, PictureBox* box)
    : SettingsDialogFrame(owner, box, kKind), mPictureBox(box)
{
    if (!HasLayout())
        return;
    Checked::GSetLong(this, kImageField, mPictureBox->GetImageID());
    Show();
}

PictureBoxDlg::~PictureBoxDlg() = default;

void PictureBoxDlg::StoreSettings()
{
    const int32_t id = Checked::GGetLong(this, kImageField);
    DiskImage* image = nullptr;
    if (id != Widget::kPlaceholderID) {
        const uint32_t types[] = {FWResMakeType("argb"), FWResMakeType("cicn"), FWResMakeType("PICT")};
        // The first type found ends the search, even if its image then proves invalid: a bad
        // 'argb' leads to the placeholder, not to 'cicn'.
        for (uint32_t type : types)
            if ((image = GetDiskImage(id, type)) != nullptr)
                break;
        if (image && !image->IsValid()) {
            // The box will not get this image, so it is given back here.
            ReleaseDiskImage(image);
            image = nullptr;
        }
    }
    if (!image)
        image = Widget::AcquirePlaceholder();
    mPictureBox->TakeImage(id, image);
}
