#pragma once
// The live video of a program without windows: the same driver choice and connection as the
// live-video window, with the same boxes, but no preview to show; frames are only grabbed.
#include <memory>

#include "app/AppHost.h"
#include "capture/VideoController.h"

class CCaptureThread;
class CThreadDriver;

class CHeadlessVideo : public ILiveVideo, private IVideoWindow {
public:
    CHeadlessVideo(IPrompt& prompt, bool testPattern);
    ~CHeadlessVideo() override;

    bool DriverConnected() const override { return m_controller.m_bConnected; }
    bool CaptureReady() const override { return m_controller.CanCapture(); }
    ICaptureDriver& Driver() override;
    // Without windows there is no document to snap into.
    void SnapToDocument() override {}
    void DisconnectDriver() override { m_controller.Disconnect(); }

private:
    int ClientWidth() const override { return 0; }
    void MoveVideoWindow(int, int, int, int) override {}
    void ShowFormatDialog(std::function<void()> done) override { done(); }
    void ShowSourceDialog() override {}
    void ShowActivity(const std::string&) override {}

    std::unique_ptr<CCaptureThread> m_pDevice;
    std::unique_ptr<CThreadDriver> m_pSendDriver;
    CVideoController m_controller;
};
