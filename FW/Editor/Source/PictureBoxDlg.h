#ifndef PICTUREBOXDLG_H
#define PICTUREBOXDLG_H

#include "SettingsDialogFrame.h"

class FWDocument;
class PictureBox;

// The picture box's settings: name, rectangle and the image's resource id (control 14). OK
// looks the image up itself ('argb', then 'cicn', then 'PICT'; id 17, none found or one
// without pixels: the placeholder) and hands it to the box, which sizes itself to it.
class PictureBoxDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    enum : int32_t { kImageField = 14 };

    PictureBoxDlg(FWDocument* owner, PictureBox* box);
    ~PictureBoxDlg() override;

private:
    void StoreSettings() override;

    PictureBox* mPictureBox;
};

#endif
