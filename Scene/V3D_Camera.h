#pragma once
// The node that makes the view and projection matrices: a target camera looks from its
// position at its target, a free camera turns by pitch, yaw and roll.
#include "V3D_Node.h"

namespace Vantor3D {

enum CameraMode : int32_t {
    CAMERAMODE_FREE = 0,
    CAMERAMODE_TARGET = 1,
};

class Camera : public Node {
public:
    Camera(Scene* scene, const std::string& name);
    Camera(const Camera& camera) = default;
    ~Camera() override = default;

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;
    Ptr<Node> clone() override;
    virtual void updateMatrices();

    void setMode(int32_t mode) { m_mode = mode; }
    int32_t getMode() const { return m_mode; }
    bool isTargetCamera() const { return m_mode == CAMERAMODE_TARGET; }
    bool isFreeCamera() const { return m_mode == CAMERAMODE_FREE; }

    void setTarget(float x, float y, float z) { setTarget(Vector3(x, y, z)); }
    void setTarget(const Vector3& target);
    Vector3 getTarget() const { return m_target; }
    // Target minus position, not normalised.
    Vector3 getDirection() const { return m_target - m_position; }
    void setUp(float x, float y, float z) { setUp(Vector3(x, y, z)); }
    void setUp(const Vector3& up);
    Vector3 getUp() const { return m_up; }

    void setRoll(float angle);
    void setPitch(float angle);
    void setYaw(float angle);
    float getRoll() const { return m_roll; }
    float getPitch() const { return m_pitch; }
    float getYaw() const { return m_yaw; }
    void roll(float delta);
    void pitch(float delta);
    void yaw(float delta);

    void setFieldOfView(float fieldOfView);
    void setAspectRatio(float aspectRatio);
    void setNearPlane(float nearPlane);
    void setFarPlane(float farPlane);
    float getFieldOfView() const { return m_fieldOfView; }
    float getAspectRatio() const { return m_aspectRatio; }
    float getNearPlane() const { return m_nearPlane; }
    float getFarPlane() const { return m_farPlane; }

    Matrix4 getViewMatrix() const { return m_view; }
    Matrix4 getProjectionMatrix() const { return m_projection; }

    void updateView();
    void updateProjection();

private:
    int32_t m_mode;
    Vector3 m_target;
    Vector3 m_up;
    float m_roll;
    float m_yaw;
    float m_pitch;
    float m_fieldOfView;
    float m_aspectRatio;
    float m_nearPlane;
    float m_farPlane;
    Matrix4 m_view;
    Matrix4 m_projection;
};

// Rotation by angle about axis; the axis is taken as given, not normalised.
Matrix4 MatrixRotationAxis(const Vector3& axis, float angle);

}
