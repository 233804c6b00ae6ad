#pragma once
// What the capture-and-save pipeline needs of the application besides the log, the status field
// and the boxes: the transfer in use and the annotations by name. The application core
// implements them.
#include <string>

class CTransfer;
class CDibBMP;

class ITransferInUse {
public:
    virtual ~ITransferInUse() = default;
    // The active schedule's transfer when a schedule is active, else the current transfer; null
    // when there is none.
    virtual CTransfer* TransferInUse() = 0;
};

// Always the same transfer: for a caller that knows which one it captures for.
class CFixedTransferInUse : public ITransferInUse {
public:
    explicit CFixedTransferInUse(CTransfer& transfer) : m_transfer(transfer) {}
    CTransfer* TransferInUse() override { return &m_transfer; }

private:
    CTransfer& m_transfer;
};

class ICaptureAnnotations {
public:
    virtual ~ICaptureAnnotations() = default;
    // Draws the annotation of that name (letter case ignored) on a captured image; false, the
    // image untouched, when no annotation has that name.
    virtual bool AnnotateCapture(const std::string& name, CDibBMP& image) = 0;
};
