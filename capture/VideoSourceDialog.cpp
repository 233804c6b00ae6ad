/*
 * Keeps a copy of the driver's controls and passes changes on by control name.
 */
#include "capture/VideoSourceDialog.h"

CVideoSourceDialog::CVideoSourceDialog(ICaptureDriver& driver)
    : m_driver(driver), m_controls(driver.GetControls()) {}

bool CVideoSourceDialog::SetValue(int control, int value) {
    if (control < 0 || control >= static_cast<int>(m_controls.size())) {
        m_strError = "There is no such setting.";
        return false;
    }
    const bool ok = m_driver.SetControl(m_controls[control].name, value);
    // The message is taken before GetControls calls the driver again; success clears an earlier
    // one.
    m_strError = ok ? std::string() : m_driver.LastError();
    m_controls = m_driver.GetControls();
    return ok;
}
