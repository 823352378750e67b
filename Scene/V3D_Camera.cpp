/*
 * Keeps a camera's view and projection matrices in step with its parameters: each setter here
 * stores its value and at once rebuilds the matrix it touches. The view comes from a look-at basis
 * in target mode and from pitch, yaw and roll otherwise; the projection comes from field of view,
 * aspect ratio and the two planes. setMode rebuilds nothing, so updateMatrices is needed after
 * switching modes.
 */
#include "V3D_Camera.h"
#include "V3D_Log.h"
#include "V3D_Serialization.h"

#include <cmath>

namespace Vantor3D {

namespace {
const float TWO_PI = 6.2831855f;

// Angles of a full turn or more come down into [0, 2pi); negative ones stay as they are.
float WrapAngle(float angle)
{
    return angle >= TWO_PI ? std::fmod(angle, TWO_PI) : angle;
}
}

Camera::Camera(Scene* scene, const std::string& name)
    : Node(scene, name, NODETYPE_CAMERA),
      m_mode(CAMERAMODE_TARGET),
      m_up(0, 1, 0),
      m_roll(0),
      m_yaw(0),
      m_pitch(0),
      m_fieldOfView(0.7853982f),
      m_aspectRatio(1.0f),
      m_nearPlane(1.0f),
      m_farPlane(5000.0f)
{
}

Ptr<Node> Camera::clone()
{
    LogMessage("Cloning camera: " + m_name);
    return Ptr<Node>(new Camera(*this));
}

void Camera::updateMatrices()
{
    updateView();
    updateProjection();
}

void Camera::setTarget(const Vector3& target)
{
    m_target = target;
    updateView();
}

void Camera::setUp(const Vector3& up)
{
    m_up = up;
    updateView();
}

void Camera::setRoll(float angle)
{
    angle = WrapAngle(angle);
    // The up vector is replaced, not turned, so an earlier setUp is lost; an angle of pi/2 gives
    // up (-1,0,0).
    if (isTargetCamera())
        m_up = Vector3(std::sin(-angle), std::cos(-angle), 0);
    m_roll = angle;
    updateView();
}

void Camera::setPitch(float angle)
{
    m_pitch = WrapAngle(angle);
    updateView();
}

void Camera::setYaw(float angle)
{
    m_yaw = WrapAngle(angle);
    updateView();
}

void Camera::roll(float delta)
{
    // A zero delta skips the rebuild; the setter wraps the sum.
    if (delta != 0)
        setRoll(m_roll + delta);
}

void Camera::pitch(float delta)
{
    if (delta != 0)
        setPitch(m_pitch + delta);
}

void Camera::yaw(float delta)
{
    if (delta != 0)
        setYaw(m_yaw + delta);
}

void Camera::setFieldOfView(float fieldOfView)
{
    m_fieldOfView = fieldOfView;
    updateProjection();
}

void Camera::setAspectRatio(float aspectRatio)
{
    m_aspectRatio = aspectRatio;
    updateProjection();
}

void Camera::setNearPlane(float nearPlane)
{
    m_nearPlane = nearPlane;
    updateProjection();
}

void Camera::setFarPlane(float farPlane)
{
    m_farPlane = farPlane;
    updateProjection();
}

void Camera::updateView()
{
    if (m_mode == CAMERAMODE_TARGET) {
        // Needs the target apart from the position and up not parallel to the viewing direction,
        // or the cross products vanish and the basis is degenerate.
        const Vector3 f = (m_target - m_position).normalized();
        const Vector3 r = m_up.cross(f).normalized();
        const Vector3 u = f.cross(r).normalized();
        m_view = Matrix4(r.x(), r.y(), r.z(), -r.dot(m_position), u.x(), u.y(), u.z(), -u.dot(m_position), f.x(),
                         f.y(), f.z(), -f.dot(m_position), 0, 0, 0, 1);
    } else {
        Matrix3 rotation;
        rotation.setRotation(m_pitch, m_yaw, m_roll);
        m_view = rotation;
        // Free mode uses the negated position as is, without passing it through the rotation.
        m_view.setTranslation(Vector3() - m_position);
    }
}

void Camera::updateProjection()
{
    m_projection.zero();
    // depth maps z=near to 0 and z=far to 1 after the divide by w=z; near 1 and far 5000 give
    // about 1.0002.
    const float depth = m_farPlane / (m_farPlane - m_nearPlane);
    m_projection[0][0] = 1 / std::tan(m_fieldOfView / 2);
    // The vertical scale uses fieldOfView*aspectRatio as its angle; the defaults pi/4 and 1 give
    // about 2.414 on both axes.
    m_projection[1][1] = 1 / std::tan(m_fieldOfView * m_aspectRatio / 2);
    m_projection[2][2] = depth;
    m_projection[2][3] = -depth * m_nearPlane;
    m_projection[3][2] = 1;
}

void Camera::serialize(Serializer& serializer)
{
    // Adds only the target and lens values after the node's own data; up, mode and angles are not
    // written here.
    LogMessage("Serializing camera " + m_name);
    Node::serialize(serializer);
    serializer.writeValue("TARGET", m_target);
    serializer.setAttribute("FIELDOFVIEW", m_fieldOfView);
    serializer.setAttribute("ASPECTRATIO", m_aspectRatio);
    serializer.setAttribute("NEARPLANE", m_nearPlane);
    serializer.setAttribute("FARPLANE", m_farPlane);
}

void Camera::deserialize(Deserializer& deserializer)
{
    // No matrix is rebuilt after reading; call updateMatrices before using the view or projection.
    Node::deserialize(deserializer);
    deserializer.readValue("TARGET", m_target);
    deserializer.getAttribute("FIELDOFVIEW", m_fieldOfView);
    deserializer.getAttribute("ASPECTRATIO", m_aspectRatio);
    deserializer.getAttribute("NEARPLANE", m_nearPlane);
    deserializer.getAttribute("FARPLANE", m_farPlane);
}

Matrix4 MatrixRotationAxis(const Vector3& axis, float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    const float x = axis.x(), y = axis.y(), z = axis.z();
    // For a unit axis this rotates by angle; axis (0,0,1) at pi/2 puts -1 at [0][1] and 1 at
    // [1][0].
    return Matrix4(x * x + (1 - x * x) * c, x * y * (1 - c) - z * s, z * x * (1 - c) + y * s, 0,
                   x * y * (1 - c) + z * s, y * y + (1 - y * y) * c, y * z * (1 - c) - x * s, 0,
                   z * x * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z + (1 - z * z) * c, 0, 0, 0, 0, 1);
}

}
