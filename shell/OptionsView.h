#pragma once
// What the Options dialog changes on screen when it is accepted: the toolbar of a button style,
// the toolbar's look, and where the live-video window sits. The main window implements it.
class IOptionsView {
public:
    virtual ~IOptionsView() = default;
    virtual void ShowLargeButtonBar() = 0;
    virtual void ShowSmallButtonBar() = 0;
    virtual void ShowTextButtonBar() = 0;
    virtual void SetToolbarFlat(bool flat) = 0;
    // 0 left, 1 centre, 2 right edge of the main window's client area, at the top.
    virtual void PlaceVideoWindow(int position) = 0;
};
