// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include <cstdint>

namespace Zandrel {

// Pointer-button and pointer-motion state of the drawing area, in its own pixels.
class TMouseLogic {
public:
    void SetLMB(bool value) { m_leftDown = value; }
    bool GetLMB() const { return m_leftDown; }
    void SetRMB(bool value) { m_rightDown = value; }
    bool GetRMB() const { return m_rightDown; }
    void SetRMBDown(std::int32_t x, std::int32_t y) { m_lastRMBDown = QPoint(x, y); }
    QPoint GetRMBDown() const { return m_lastRMBDown; }
    // The offset is taken from the previous position, so it is set first.
    void SetPosition(std::int32_t x, std::int32_t y);
    QPoint GetOffset() const { return m_lastOffset; }
    QPoint GetPosition() const { return m_lastPoint; }

private:
    bool m_leftDown = false;
    bool m_rightDown = false;
    QPoint m_lastPoint;
    QPoint m_lastOffset;
    QPoint m_lastRMBDown;
};

} // namespace Zandrel
