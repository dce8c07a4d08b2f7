#pragma once
// An image list: pictures of one size, drawn by index (tool bars, menus).

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

#include <QImage>
#include <QPixmap>

#include <vector>

namespace vcl {

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size clears the list, as it does on Windows.
    void SetWidth(int w);
    void SetHeight(int h);
    void SetSize(int w, int h);
    int Count() const { return static_cast<int>(FImages.size()); }
    // Adds a picture, scaled to the list's size when it differs; returns its index.
    int Add(const QImage& image);
    int Add(const TGraphic& g) { return Add(g.Image()); }
    // Loads a file (PNG keeps its alpha); throws when the file cannot be read.
    int AddFromFile(const std::string& path);
    void Delete(int index);
    void Clear();
    const QImage& Image(int index) const;
    QPixmap Pixmap(int index) const;
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    bool GetBitmap(int index, TBitmap& out) const;
    TNotifyEvent OnChange;

private:
    void Changed();
    int FWidth = 16;
    int FHeight = 16;
    std::vector<QImage> FImages;
};

}  // namespace vcl
