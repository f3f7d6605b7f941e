#pragma once
// The play camera: a fixed view from a marker, a smooth chase view that swings toward the
// direction of travel (behind the heading while backing up), and a free orbit on the look axes
// and the scroll wheel. C cycles them. In the chase view a drag turns the view round the vehicle
// and eases back behind it after, and the wheel zooms. The chase and orbit views never go
// through a roof, a wall or a tree (a CameraBlocker), nor under the ground, nor onto the machine
// itself: they drop under a roof, pull in in front of a wall, or swing round it (ViewFinder).
#include <vector>

#include "camera/CameraBlocker.h"
#include "camera/MachineShape.h"
#include "camera/ViewFinder.h"
#include "platform/camera/VehicleFollowCamera.h"
#include "platform/input/Input.h"
#include "core/PlayParts.h"

namespace hm {

struct CameraOrbitSettings {
    float distance = 10.0f;
    float horizontalSpeed = 5.0f;
    float verticalSpeed = 2.5f;
    float distanceSpeed = 10.0f;
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float orbitDamping = 4.0f;
    float distanceDamping = 4.0f;
};

struct CameraSmoothFollowSettings {
    float distance = 10.0f;
    float height = 5.0f;
    float viewHeightRatio = 0.5f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;
    float velocityDamping = 5.0f;
    // Looking around: a drag turns the view round the vehicle and raises or lowers it, and once
    // the drag has stopped for lookReturnDelay seconds it eases back behind; the wheel zooms.
    float lookSpeed = 5.0f;          // degrees per unit of "Mouse X" (10 pixels of drag)
    float lookRiseSpeed = 0.5f;      // metres per unit of "Mouse Y"
    float lookReturnDelay = 1.0f;    // seconds
    float lookReturnDamping = 2.5f;  // per second
    float zoomSpeed = 1.0f;          // share of the distance per unit of the wheel (0.1 a notch)
    float minZoom = 0.5f;
    float maxZoom = 2.5f;
};

class CameraController : public CameraRig, public FollowTargetReceiver {
    HM_COMPONENT(CameraController, CameraRig)
public:
    enum class Mode { Fixed = 0, SmoothFollow = 1, MouseOrbit = 2 };

    Mode mode = Mode::SmoothFollow;
    Ref<Transform> target;
    Ref<Transform> targetFixedPosition;
    KeyCode changeCameraKey = KeyCode::C;
    CameraOrbitSettings orbitSettings;
    CameraSmoothFollowSettings smoothFollowSettings;

    static void RegisterMessages(MessageTable& t);
    void OnEnable() override;
    void LateUpdate() override;

    // From the rig's follow camera: follow this vehicle, with its cab marker as the fixed view.
    void SetFollowTarget(SceneObject* vehicle, Transform* cabView) override;
    void ChangeCamera();
    void ResetCamera() { ResetSmoothFollow(); }
    void ResetCamToForward() override;
    void InitializeMouseOrbit();
    void ResetSmoothFollow();
    void DoFixedCamera();
    void DoSmoothFollow();
    void DoMouseOrbit();

    // State, readable for tests and the HUD.
    Mode prevMode() const { return m_prevMode; }
    Vec3 smoothVelocity() const { return m_smoothVelocity; }
    float smoothTargetAngle() const { return m_smoothTargetAngle; }
    float orbitX() const { return m_orbitX; }
    float orbitY() const { return m_orbitY; }
    float orbitDistance() const { return m_orbitDistance; }
    float lookYaw() const { return m_lookYaw; }  // the chase view's turn off behind, degrees
    float lookRise() const { return m_lookRise; }
    float zoom() const { return m_zoom; }

    // A jump of the target farther than this in one frame re-seats the chase view behind it.
    static constexpr float kJumpDistance = 20.0f;
    // A turn of the target's heading by more than this in one frame is no drive (a hitch turns
    // the tractor to the pick-up point's heading): the chase view eases round behind the new
    // heading from where it was, over kSettleSeconds, rather than whipping round.
    static constexpr float kHeadingJump = 25.0f;
    static constexpr float kSettleSeconds = 1.0f;
    // Metres the camera keeps off a blocker it would go through: more than the reach of the
    // near plane's corners (0.3 m away, 60 degrees high, on a screen up to 2.4 times as wide as
    // high: 0.55 m), so no face cuts through the view.
    static constexpr float kBlockerMargin = 0.6f;
    // Metres the chase and orbit views stay above the ground the vehicle stands on; the chase
    // view drops no lower than kLowestChase under a roof.
    static constexpr float kGroundClearance = 0.8f;
    static constexpr float kLowestChase = 1.5f;
    // Degrees the chase view may rise to, to look down over what stands behind the machine.
    static constexpr float kMaxChasePitch = 70.0f;
    // The way ahead the views keep in sight: a point this far past the machine's nose, this
    // high over the ground.
    static constexpr float kAheadDistance = 8.0f;
    static constexpr float kAheadHeight = 1.5f;
    // Metres nearer than asked that count as the orbit held in by something in the way.
    static constexpr float kHeldIn = 0.25f;

private:
    void snapBehindTarget();
    // The drag and the wheel of this frame, for the chase view.
    void readLook(float dt);
    // The scenery, looked up once the scene is built.
    CameraBlockerSet& blockers();
    // Where the view stands this frame: `wanted`, or the nearest fit view to it (ViewFinder),
    // looking at `look` on `t`, the followed machine.
    Vec3 frame(const Transform& t, const Vec3& look, const Vec3& wanted, float minHeight, float maxPitch, bool keepWanted,
               float dt, bool snap);
    void cycleMode();
    void runMode();

    Transform* m_transform = nullptr;
    Mode m_prevMode = Mode::SmoothFollow;
    Vec3 m_smoothLastPos{0.0f};
    Vec3 m_smoothVelocity{0.0f};
    float m_smoothTargetAngle = 0.0f;
    float m_orbitX = 0.0f;
    float m_orbitY = 0.0f;
    float m_orbitDistance = 0.0f;
    float m_orbitShown = -1.0f;  // the orbit's distance as last shown (a roof or wall may hold it in)
    // The orbit's own turn: a view lifted over the ground looks at the vehicle instead.
    Quat m_orbitRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_hasOrbitRot = false;
    // The chase height before any pull-in, so a pulled-in frame does not drag the next one down.
    float m_chaseY = 0.0f;
    bool m_hasChaseY = false;
    // The chase yaw before the look offset, so a turned view does not drag the chase round.
    float m_chaseYaw = 0.0f;
    bool m_hasChaseYaw = false;
    float m_lookYaw = 0.0f;
    float m_lookRise = 0.0f;
    float m_lookIdle = 0.0f;
    float m_zoom = 1.0f;
    MachineShape m_machine;
    ViewFinder m_finder;
    CameraBlockerSet m_blockers;
    // The target's heading last frame, and the ease round after it was turned by a hand: time
    // left, the chase yaw it started from, the turn it makes, and the aim it was set against.
    float m_heading = 0.0f;
    bool m_hasHeading = false;
    float m_settleLeft = 0.0f;
    float m_settleFrom = 0.0f;
    float m_settleTurn = 0.0f;
    float m_settleAim = 0.0f;
};

}  // namespace hm
