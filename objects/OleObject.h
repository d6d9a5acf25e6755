#pragma once
// TLOOLE: an object embedded from another application. This program keeps its stored
// data (a header and the object's compound-file storage) unchanged and shows the
// presentation picture the storage carries, or a placeholder when it carries none that
// can be read. Objects are not embedded or opened live.

#include "drawing/LORectBase.h"

#include <QByteArray>
#include <memory>

class TGraphic;

class TLOOLE : public TLORectBase {
    VELLUMO_PERSISTENT(TLOOLE, TLORectBase)
public:
    static constexpr uint32_t kSignature = 0x434F4442;  // "BDOC"

    explicit TLOOLE(TComponent* owner = nullptr);
    ~TLOOLE() override;

    void DefineCustomProperties(TFiler& filer) override;

    // The stored "Data" block: signature, draw aspect, storage length, storage. Reading
    // raises "不正なストリーム フォーマット" for a wrong signature, a short header or a
    // storage length that is negative or larger than the bytes that follow; an empty
    // block removes the embedded object.
    void LoadData(const QByteArray& data);
    QByteArray SaveData() const;

    bool HasObject() const { return !storage_.isEmpty(); }
    int DrawAspect() const { return drawAspect_; }
    const QByteArray& Storage() const { return storage_; }
    // The presentation picture found in the storage; null when there is none.
    const TGraphic* Presentation() const { return presentation_.get(); }

    void Paint() override;
    void SetEnclosingSize(int width, int height) override;
    void DrawOutline(TCanvas& canvas) override;
    bool KeepAspect() const override { return true; }

protected:
    void AssignProperties(const TDrawObject& source) override;

private:
    int32_t drawAspect_ = 1;
    QByteArray storage_;
    std::unique_ptr<TGraphic> presentation_;
};

// The content presentation picture of an embedded object's compound-file storage (the
// first "\2OlePres000" ... stream for the content aspect holding a metafile, a
// device-independent bitmap or an enhanced metafile); null when the bytes are not such a
// storage or hold no picture this program reads.
std::unique_ptr<TGraphic> ReadOlePresentation(const QByteArray& storage);
// The same for the bytes of one presentation stream.
std::unique_ptr<TGraphic> ReadOlePresentationStream(const QByteArray& stream);
