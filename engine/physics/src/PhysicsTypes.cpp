// The data-file fields of the physics components, declared once. Every
// setting goes through the component's setter, so colliders rebuild their
// shape and bodies their simulation state as they do for code.
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CapsuleCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/DistanceJoint2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/FixedJoint2D.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/MeshCollider3D.h"
#include "eng/physics/PhysicsMaterial2D.h"
#include "eng/physics/PolygonCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/physics/SphereCollider3D.h"
#include "eng/physics/SpringJoint2D.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {

// These names are the spellings that stand for the enum values in data, so renaming one breaks
// data that uses it.
ENG_ENUM_NAMES(BodyType2D, {"Dynamic", BodyType2D::Dynamic}, {"Kinematic", BodyType2D::Kinematic},
               {"Static", BodyType2D::Static});
ENG_ENUM_NAMES(CollisionDetection2D, {"Discrete", CollisionDetection2D::Discrete},
               {"Continuous", CollisionDetection2D::Continuous});
ENG_ENUM_NAMES(CapsuleDirection2D, {"Vertical", CapsuleDirection2D::Vertical},
               {"Horizontal", CapsuleDirection2D::Horizontal});

// Describes the material from outside, by specialising the template, whereas the hinge and mesh
// structs below carry their own Describe. Friction has no upper bound and may pass 1; bounciness
// ends at 1.
template <>
struct StructFields<PhysicsMaterial2D> {
    static void Describe(StructBuilder<PhysicsMaterial2D>& s)
    {
        s.Field("friction", &PhysicsMaterial2D::friction).Min(0);
        s.Field("bounciness", &PhysicsMaterial2D::bounciness).Range(0, 1);
    }
};

namespace {

// A hinge's motor or limits, set together through one setter.
struct HingeMotor {
    float speed = 0;
    float maxTorque = 0;
    // Both values are required because they reach the joint in a single SetMotor call. The speed
    // has no range, so a negative one turns the motor the other way, while the torque starts at 0.
    static void Describe(StructBuilder<HingeMotor>& s)
    {
        s.Required("speed", &HingeMotor::speed);
        s.Required("maxTorque", &HingeMotor::maxTorque).Min(0);
    }
};
struct HingeLimits {
    float lower = 0;
    float upper = 0;
    // Both angles are required for the same reason as the motor's values, and each may go up to
    // one full turn in either direction.
    static void Describe(StructBuilder<HingeLimits>& s)
    {
        s.Required("lower", &HingeLimits::lower).Range(-360, 360);
        s.Required("upper", &HingeLimits::upper).Range(-360, 360);
    }
};
// A triangle mesh of a 3D touch collider.
struct MeshText {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> textureCoords;
    // Texture coordinates are optional. Left out, they reach SetMesh as an empty list.
    static void Describe(StructBuilder<MeshText>& s)
    {
        s.Required("vertices", &MeshText::vertices);
        s.Required("indices", &MeshText::indices);
        s.Field("textureCoords", &MeshText::textureCoords);
    }
};

// Settings shared by the 2D colliders. The accessors belong to the base class Collider2D while the
// builder is for the concrete type T, which is why this is a template. A new 2D collider should
// call it from its own Describe.
template <class T>
void DescribeCollider2D(TypeBuilder<T>& t)
{
    t.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetTrigger);
    t.Property("offset", &Collider2D::offset, &Collider2D::SetOffset);
    t.Property("material", &Collider2D::material, &Collider2D::SetMaterial);
}

// Settings shared by the 2D joints, called by each joint's Describe before it adds its own. The
// connected body is another component, so it goes through RefProperty and only has a setter here.
template <class T>
void DescribeJoint2D(TypeBuilder<T>& t)
{
    t.RefProperty("connectedBody", &Joint2D::SetConnectedBody);
    t.Property("anchor", &Joint2D::anchor, &Joint2D::SetAnchor);
    t.Property("connectedAnchor", &Joint2D::connectedAnchor, &Joint2D::SetConnectedAnchor);
    t.Property("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor,
               &Joint2D::SetAutoConfigureConnectedAnchor);
    t.Property("enableCollision", &Joint2D::enableCollision, &Joint2D::SetEnableCollision);
}

// The 3D counterpart of DescribeCollider2D. The centre is the one setting the 3D colliders below
// have in common.
template <class T>
void DescribeCollider3D(TypeBuilder<T>& t)
{
    t.Property("center", &Collider3D::center, &Collider3D::SetCenter);
}

}  // namespace

// Going through the setters matters when a value changes on a body already in the simulation: they
// store the setting and also pass it on to the Box2D body. Writing the settings directly would
// leave the two apart.
void Rigidbody2D::Describe(TypeBuilder<Rigidbody2D>& t)
{
    t.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType);
    t.Property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::SetSimulated);
    // The lower bound stays above 0 because SetMass refuses 0 with an error and keeps the old
    // mass.
    t.Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass).Range(0.0001, 1e6);
    // Negative scales are allowed and make the body fall upwards.
    t.Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale).Range(-100, 100);
    t.Property("linearDrag", &Rigidbody2D::linearDrag, &Rigidbody2D::SetLinearDrag).Min(0);
    t.Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag).Min(0);
    t.Property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation);
    t.Property("collisionDetection", &Rigidbody2D::collisionDetection, &Rigidbody2D::SetCollisionDetection);
    t.Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity);
    // In degrees per second, as SetAngularVelocity takes it; the conversion to radians happens
    // there.
    t.Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity);
}

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& t)
{
    DescribeCollider2D(t);
    // The smallest radius is above 0, so data cannot describe a circle without area.
    t.Property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius).Range(0.0001, 1e4);
}

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& t)
{
    DescribeCollider2D(t);
    t.Property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize).Range(0.0001, 1e4);
}

void CapsuleCollider2D::Describe(TypeBuilder<CapsuleCollider2D>& t)
{
    DescribeCollider2D(t);
    t.Property("size", &CapsuleCollider2D::size, &CapsuleCollider2D::SetSize).Range(0.0001, 1e4);
    // Written in data by the names listed for CapsuleDirection2D above.
    t.Property("direction", &CapsuleCollider2D::direction, &CapsuleCollider2D::SetDirection);
}

void EdgeCollider2D::Describe(TypeBuilder<EdgeCollider2D>& t)
{
    DescribeCollider2D(t);
    // The value type is spelled out because it cannot be deduced from a lambda. SetPoints copies
    // the points into the collider's own storage, so there is nothing to gain from moving p.
    t.Property<std::vector<glm::vec2>>("points",
                                       [](EdgeCollider2D& c, std::vector<glm::vec2> p) { c.SetPoints(p); });
    t.Property("edgeRadius", &EdgeCollider2D::edgeRadius, &EdgeCollider2D::SetEdgeRadius).Range(0, 1e4);
}

void PolygonCollider2D::Describe(TypeBuilder<PolygonCollider2D>& t)
{
    DescribeCollider2D(t);
    // Each inner list is one outline, and the whole set is replaced at once. The nested vectors
    // are moved because SetPaths keeps them. An outline that cannot be split is logged there and
    // skipped, and the others still count.
    t.Property<std::vector<std::vector<glm::vec2>>>(
        "paths",
        [](PolygonCollider2D& c, std::vector<std::vector<glm::vec2>> p) { c.SetPaths(std::move(p)); });
}

void DistanceJoint2D::Describe(TypeBuilder<DistanceJoint2D>& t)
{
    DescribeJoint2D(t);
    t.Property("distance", &DistanceJoint2D::distance, &DistanceJoint2D::SetDistance).Range(0, 1e4);
    t.Property("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance,
               &DistanceJoint2D::SetAutoConfigureDistance);
    t.Property("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly, &DistanceJoint2D::SetMaxDistanceOnly);
}

void FixedJoint2D::Describe(TypeBuilder<FixedJoint2D>& t)
{
    DescribeJoint2D(t);
    // SetSpring takes both values, so each of these two properties passes the joint's current
    // value for the other one. Setting the frequency to 5 and then the damping to 0.5 ends with
    // SetSpring(5, 0.5), and the opposite order ends the same.
    t.Property<float>("frequency", [](FixedJoint2D& j, float f) {
         j.SetSpring(f, j.dampingRatio());
     }).Range(0, 1000);
    t.Property<float>("dampingRatio", [](FixedJoint2D& j, float d) {
         j.SetSpring(j.frequency(), d);
     }).Range(0, 1);
}

void HingeJoint2D::Describe(TypeBuilder<HingeJoint2D>& t)
{
    DescribeJoint2D(t);
    // The switch and the values are separate properties over one setter, each keeping what the
    // other has set. With useMotor on and then a motor of speed 90 and torque 1000, the second
    // call is SetMotor(true, 90, 1000). A motor can therefore be described in full while it is
    // switched off.
    t.Property<bool>("useMotor",
                     [](HingeJoint2D& j, bool on) { j.SetMotor(on, j.motorSpeed(), j.maxMotorTorque()); });
    t.Property<HingeMotor>(
        "motor", [](HingeJoint2D& j, HingeMotor m) { j.SetMotor(j.useMotor(), m.speed, m.maxTorque); });
    // Limits follow the same pattern as the motor: the switch keeps the angles, and the angles
    // keep the switch.
    t.Property<bool>("useLimits",
                     [](HingeJoint2D& j, bool on) { j.SetLimits(on, j.lowerAngle(), j.upperAngle()); });
    t.Property<HingeLimits>(
        "limits", [](HingeJoint2D& j, HingeLimits l) { j.SetLimits(j.useLimits(), l.lower, l.upper); });
}

void SpringJoint2D::Describe(TypeBuilder<SpringJoint2D>& t)
{
    DescribeJoint2D(t);
    t.Property("distance", &SpringJoint2D::distance, &SpringJoint2D::SetDistance).Range(0, 1e4);
    t.Property("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance,
               &SpringJoint2D::SetAutoConfigureDistance);
    // A frequency of 0 is a valid choice and not a missing value: SpringJoint2D::Build then makes
    // a stiff rod instead of a spring.
    t.Property<float>("frequency", [](SpringJoint2D& j, float f) {
         j.SetSpring(f, j.dampingRatio());
     }).Range(0, 1000);
    t.Property<float>("dampingRatio", [](SpringJoint2D& j, float d) {
         j.SetSpring(j.frequency(), d);
     }).Range(0, 1);
}

void BoxCollider3D::Describe(TypeBuilder<BoxCollider3D>& t)
{
    DescribeCollider3D(t);
    // Unlike the 2D box, a size of 0 is within the range here.
    t.Property("size", &BoxCollider3D::size, &BoxCollider3D::SetSize).Min(0);
}

void SphereCollider3D::Describe(TypeBuilder<SphereCollider3D>& t)
{
    DescribeCollider3D(t);
    t.Property("radius", &SphereCollider3D::radius, &SphereCollider3D::SetRadius).Min(0);
}

void MeshCollider3D::Describe(TypeBuilder<MeshCollider3D>& t)
{
    DescribeCollider3D(t);
    // The three arrays form one property because SetMesh takes them together; indices set apart
    // from their vertices could point past the end. The struct arrives by value, so its arrays can
    // be moved on without a copy.
    t.Property<MeshText>("mesh", [](MeshCollider3D& c, MeshText m) {
        c.SetMesh(std::move(m.vertices), std::move(m.indices), std::move(m.textureCoords));
    });
}

}  // namespace eng
