#ifndef PICTUREBOX_H
#define PICTUREBOX_H

#include "FWView.h"

#include <cstdint>

class DiskImage;

// One image resource at its natural size with a one-pixel margin; the view sizes itself
// to the image and reports a hit when clicked. It may hold child views.
class PictureBox : public FWView {
public:
    // What InitFromSource takes: the resource id and the type tried first.
    struct ImageSource {
        int32_t id;
        uint32_t type;
    };

    PictureBox();
    // The form that generated interface code calls: an 'argb' image.
    PictureBox(FWWindow* window, const FWRect& rect, int32_t imageID);
    ~PictureBox() override;

    // An id below 1 or 17 shows the placeholder, as does an image found under none of the
    // type, 'cicn' and 'PICT'.
    virtual void InitFromSource(FWWindow* window, const ImageSource& source);
    virtual void Init(FWWindow* window, const FWRect& rect, int32_t imageID, uint32_t type);

    bool MouseDown(FWEvent& event) override;
    FWView* Duplicate(const FWPoint& offset) override;
    // With an image: its size plus the margin, whatever the rectangle's size.
    void SetRect(const FWRect& rect) override;
    // Opens the class's settings dialog when the interface editor is in the program.
    void EditSettings() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    int32_t ConstrainHandle(int32_t code) override;
    bool IsContainer() const override;
    bool IsBranching() const override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    // An id below 1 leaves the box without an image; another is looked up as 'argb',
    // 'cicn', 'PICT', else the placeholder, and the box takes the image's size.
    void SetImage(int32_t imageID);
    int32_t GetImageID() const { return fImageID; }
    uint32_t GetResourceType() const { return fType; }
    const FWRect& GetImageRect() const { return fImageRect; }
    DiskImage* GetImage() const { return fImage; }

private:
    void SetImageFrom(int32_t imageID, const uint32_t* types, int32_t count);

    int32_t fImageID;
    uint32_t fType;
    FWRect fImageRect;
    DiskImage* fImage;
};

#endif
