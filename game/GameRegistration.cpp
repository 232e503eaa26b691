/*
 * Fills a component registry with the engine and game types, each under a plain string name, and
 * then sets how many of certain components one file may hold. The game function calls the engine
 * function first, so one call gives a registry both sets, and the limits at its end refer to types
 * by the same strings. Nothing is registered by static objects: the registry changes only when one
 * of these functions is called. Layer names are a separate step that works on a world and not on
 * the registry, so registering the types does not install them.
 */
#include "GameRegistration.h"

#include "game/economy/BallTrail.h"
#include "game/level/PictureMarker.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BallModel.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallShuffler.h"
#include "game/mechanisms/BigBall.h"
#include "game/mechanisms/LevelBorders.h"
#include "game/mechanisms/MapFrontierObject.h"
#include "game/mechanisms/PlatformObjectResizer.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/bonus/BallsPot.h"
#include "game/mechanisms/bonus/BonusLevelSphere.h"
#include "game/mechanisms/bonus/OneTimeFakeSlopes.h"
#include "game/mechanisms/bowls/Bowl.h"
#include "game/mechanisms/bowls/BowlCounterObject.h"
#include "game/mechanisms/bowls/BowlObject.h"
#include "game/mechanisms/bowls/BowlRotateButtonObject.h"
#include "game/mechanisms/bumpers/PinballBumper.h"
#include "game/mechanisms/buttons/LightBulb.h"
#include "game/mechanisms/buttons/LightBulbPlankGlow.h"
#include "game/mechanisms/buttons/MechanicButton.h"
#include "game/mechanisms/buttons/Mechanic_TimeLapse.h"
#include "game/mechanisms/cannons/Cannons.h"
#include "game/mechanisms/gates/Chain.h"
#include "game/mechanisms/gates/MathGates.h"
#include "game/mechanisms/hose/Hose.h"
#include "game/mechanisms/ice/Ice.h"
#include "game/mechanisms/liquids/Liquids.h"
#include "game/mechanisms/magnets/MagneticPlatform.h"
#include "game/mechanisms/movers/Movers.h"
#include "game/mechanisms/movers/Rotators.h"
#include "game/mechanisms/obstacles/GlassBlock.h"
#include "game/mechanisms/obstacles/PushPinObject.h"
#include "game/mechanisms/obstacles/PushpinHoneycombs.h"
#include "game/mechanisms/obstacles/RetractingSpikes.h"
#include "game/mechanisms/pins/JointedArc.h"
#include "game/mechanisms/pins/JointedArcPinObject.h"
#include "game/mechanisms/pins/PinObject.h"
#include "game/mechanisms/pins/PinObjectResizer.h"
#include "game/mechanisms/pins/SliderObject.h"
#include "game/mechanisms/pins/SliderPinObject.h"
#include "game/mechanisms/ropes/Ropes.h"
#include "game/mechanisms/roulette/RouletteObject.h"
#include "game/mechanisms/transport/Portals.h"
#include "game/menus/LevelGuides.h"
#include "game/menus/NotEnoughInfoController.h"

#include "eng/anim/Animator.h"
#include "eng/audio/AudioSource.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/CapsuleCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/DistanceJoint2D.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/physics/FixedJoint2D.h"
#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/MeshCollider3D.h"
#include "eng/physics/PolygonCollider2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/physics/SphereCollider3D.h"
#include "eng/physics/SpringJoint2D.h"
#include "eng/render/Camera.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/render/TrailRenderer.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Spline.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextRenderer.h"
#include "game/level/AnimatedMaterials.h"
#include "game/level/CameraEffects.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelHints.h"
#include "game/level/LevelObjects.h"
#include "game/level/StartPinChooser.h"
#include "game/mechanisms/LayersController.h"
#include "game/rooms/PuzzlePieceLevelObject.h"

// Registers just the engine's types, for a registry that needs no game components. A caller that
// uses RegisterGameComponentTypes must not call this as well, since that function already does,
// and the same names would be added a second time. In each line the template argument picks the
// C++ type and the string is its name in the registry. The two are not tied together by the
// compiler, so a slip in the string still builds.
void RegisterEngineComponentTypes(eng::ComponentRegistry& registry)
{
    // Engine: rendering.
    registry.Add<eng::Camera>("Camera");
    registry.Add<eng::MeshRenderer>("MeshRenderer");
    registry.Add<eng::SpriteRenderer>("SpriteRenderer");
    registry.Add<eng::LineRenderer>("LineRenderer");
    registry.Add<eng::TrailRenderer>("TrailRenderer");
    registry.Add<eng::ParticleSystem>("ParticleSystem");
    // Engine: 2D physics.
    registry.Add<eng::Rigidbody2D>("Rigidbody2D");
    // The shapes and joints from here to SpringJoint2D are named again in the limits at the end of
    // RegisterGameComponentTypes. Those lists are written out by hand: a new 2D collider or joint
    // added here is not counted until its name is put there too, and a renamed one has to be
    // changed in both places.
    registry.Add<eng::CircleCollider2D>("CircleCollider2D");
    registry.Add<eng::BoxCollider2D>("BoxCollider2D");
    registry.Add<eng::CapsuleCollider2D>("CapsuleCollider2D");
    registry.Add<eng::EdgeCollider2D>("EdgeCollider2D");
    registry.Add<eng::PolygonCollider2D>("PolygonCollider2D");
    registry.Add<eng::DistanceJoint2D>("DistanceJoint2D");
    registry.Add<eng::FixedJoint2D>("FixedJoint2D");
    registry.Add<eng::HingeJoint2D>("HingeJoint2D");
    registry.Add<eng::SpringJoint2D>("SpringJoint2D");
    // Engine: the 3D touch colliders.
    registry.Add<eng::BoxCollider3D>("BoxCollider3D");
    // The 3D colliders are in none of the per-file limits, because the collider limit lists the 2D
    // shapes by name. A file full of these would not use up any of that allowance.
    registry.Add<eng::SphereCollider3D>("SphereCollider3D");
    registry.Add<eng::MeshCollider3D>("MeshCollider3D");
    registry.Add<eng::Spline>("Spline");
    // Engine: animation, audio, world-space UI.
    registry.Add<eng::Animator>("Animator");
    registry.Add<eng::AudioSource>("AudioSource");
    // Only the parts of the UI needed for panels in the world are registered: the canvas, its
    // rectangle and text. Widgets such as Image or Button have no entry here, so the registry does
    // not know them by name from this function.
    registry.Add<eng::Canvas>("Canvas");
    registry.Add<eng::RectTransform>("RectTransform");
    // Text and TextRenderer are two different components with similar names. Text is a canvas
    // element that relies on the rectangle of its object, while TextRenderer draws text directly
    // in the world on an ordinary object, without a canvas.
    registry.Add<eng::Text>("Text");
    registry.Add<eng::TextRenderer>("TextRenderer");
}

// Registers everything a game registry needs: the engine types, the game types and the limits. To
// add a component, include its header above, add a line in the group of its area and, if it is a
// kind of ball, body, 2D collider or joint, add its name to the matching limit as well. The
// registered name leaves out the namespace, so two classes with the same name in different
// namespaces would claim the same string.
void RegisterGameComponentTypes(eng::ComponentRegistry& registry)
{
    // Comes first so that the names of the engine's bodies, colliders and joints are already in
    // the registry when the limits below mention them.
    RegisterEngineComponentTypes(registry);
    // Game components follow here, one line each, grouped by area.
    // Balls and level mechanisms (game/mechanisms), the level registry's picture.
    registry.Add<Game::Mechanisms::BallObject>("BallObject");
    registry.Add<Game::Mechanisms::BallEffectController>("BallEffectController");
    registry.Add<Game::Mechanisms::BallFabricModule>("BallFabricModule");
    registry.Add<Game::Mechanisms::BallModel>("BallModel");
    // The two trails belong to the skins namespace although they are grouped with the balls.
    // Groups follow the area of use, so the namespace in the template argument has to be taken
    // from the header and not from the neighbouring lines.
    registry.Add<Game::Skins::BallTrail>("BallTrail");
    registry.Add<Game::Skins::BallColoredTrail>("BallColoredTrail");
    // BigBall is a type of its own with its own name, which is why the ball limit at the end has
    // to list it beside BallObject.
    registry.Add<Game::Mechanisms::BigBall>("BigBall");
    registry.Add<Game::Mechanisms::MapFrontierObject>("MapFrontierObject");
    registry.Add<Game::Mechanisms::LevelBorders>("LevelBorders");
    registry.Add<Game::Mechanisms::BallShuffler>("BallShuffler");
    registry.Add<Game::Mechanisms::BallAmountModificator>("BallAmountModificator");
    registry.Add<Game::Mechanisms::PlatformObjectResizer>("PlatformObjectResizer");
    // The namespace path here is longer than for its neighbours, but the registered name is still
    // only the last part, as everywhere in this list.
    registry.Add<Game::Map::PictureController::PictureMarker>("PictureMarker");
    registry.Add<Game::Mechanisms::PinObject>("PinObject");
    registry.Add<Game::Mechanisms::JointedArc>("JointedArc");
    registry.Add<Game::Mechanisms::JointedArcPinObject>("JointedArcPinObject");
    registry.Add<Game::Mechanisms::PinObjectResizer>("PinObjectResizer");
    registry.Add<Game::Mechanisms::SliderObject>("SliderObject");
    registry.Add<Game::Mechanisms::SliderPinObject>("SliderPinObject");
    registry.Add<Game::Mechanisms::MechanicButton>("MechanicButton");
    registry.Add<Game::Mechanisms::LightBulb>("LightBulb");
    registry.Add<Game::Mechanisms::LightBulbPlankGlow>("LightBulbPlankGlow");
    registry.Add<Game::Mechanisms::Mechanic_TimeLapse>("Mechanic_TimeLapse");
    registry.Add<Game::Mechanisms::PushPinObject>("PushPinObject");
    registry.Add<Game::Mechanisms::PushpinHoneycombs>("PushpinHoneycombs");
    registry.Add<Game::Mechanisms::RetractingSpikes>("RetractingSpikes");
    registry.Add<Game::Mechanisms::GlassBlock>("GlassBlock");
    registry.Add<Game::Map::BowlObject>("BowlObject");
    registry.Add<Game::Map::BowlRotateButtonObject>("BowlRotateButtonObject");
    registry.Add<Game::Map::BowlCounterObject>("BowlCounterObject");
    // Bowl is declared in the global namespace, unlike BowlObject above. They are separate types
    // with separate strings, and mixing them up would compile without complaint.
    registry.Add<Bowl>("Bowl");
    registry.Add<Game::Mechanisms::BallsPot>("BallsPot");
    registry.Add<Game::Mechanisms::BonusLevelSphere>("BonusLevelSphere");
    registry.Add<Game::Mechanisms::OneTimeFakeSlopes>("OneTimeFakeSlopes");
    // Rotators, switchers and movers.
    registry.Add<Game::Mechanisms::TubeRotatingObject>("TubeRotatingObject");
    registry.Add<Game::Mechanisms::MultipleObjectRotator>("MultipleObjectRotator");
    // Obj_Switcher and the plain Switcher a few lines below are distinct types. The string keeps
    // the underscore, because the name has to match letter for letter wherever it is used.
    registry.Add<Game::Mechanisms::Obj_Switcher>("Obj_Switcher");
    registry.Add<Game::Mechanisms::Obj_Mill>("Obj_Mill");
    registry.Add<Game::Mechanisms::SideMover>("SideMover");
    registry.Add<Game::Mechanisms::RigidbodyCustomMover>("RigidbodyCustomMover");
    registry.Add<Game::Mechanisms::MathObjectSideMover>("MathObjectSideMover");
    registry.Add<Game::Mechanisms::Switcher>("Switcher");
    registry.Add<Game::Mechanisms::SwitcherPlatform>("SwitcherPlatform");
    registry.Add<Game::Mechanisms::SwitcherTube>("SwitcherTube");
    // Portals, crossroads and trampolines.
    registry.Add<Game::Mechanisms::PortalObject>("PortalObject");
    registry.Add<Game::Mechanisms::PortalInputTrigger>("PortalInputTrigger");
    registry.Add<Game::Mechanisms::CrossroadObject>("CrossroadObject");
    registry.Add<Game::Mechanisms::CrossroadEnter>("CrossroadEnter");
    // The string repeats the spelling of the class exactly. Changing the spelling in the string
    // alone would register the type under a different name, and anything that still asks for the
    // old one would no longer find it.
    registry.Add<Game::Mechanisms::TramplineMapObject>("TramplineMapObject");
    // Cannons and air fans.
    registry.Add<Game::Mechanisms::CannonObject>("CannonObject");
    registry.Add<Game::Mechanisms::CannonTriggerInput>("CannonTriggerInput");
    registry.Add<Game::Mechanisms::AirFan>("AirFan");
    // Pinball bumpers.
    registry.Add<Game::Mechanisms::PinballBumper>("PinballBumper");
    registry.Add<Game::Mechanisms::PinballBumperView>("PinballBumperView");
    // Bombs, converters and breakables.
    registry.Add<Game::Mechanisms::Bomb>("Bomb");
    registry.Add<Game::Mechanisms::BallsToBombConverter>("BallsToBombConverter");
    registry.Add<Game::Mechanisms::BombToBallsConverter>("BombToBallsConverter");
    registry.Add<Game::Mechanisms::DestructiblePlatformObject>("DestructiblePlatformObject");
    registry.Add<Game::Mechanisms::PlankDestroyer>("PlankDestroyer");
    registry.Add<Game::Mechanisms::BlenderFunnel>("BlenderFunnel");
    registry.Add<Game::Mechanisms::ConverterFromBalls>("ConverterFromBalls");
    registry.Add<Game::Mechanisms::ConverterFromLiquid>("ConverterFromLiquid");
    // Math gates.
    registry.Add<Game::Mechanisms::CollisionDetector>("CollisionDetector");
    registry.Add<Game::Mechanisms::CollisionSoundPlayer>("CollisionSoundPlayer");
    registry.Add<Game::Mechanisms::MultiplierEffectController>("MultiplierEffectController");
    registry.Add<Game::Mechanisms::ComponentAddition>("ComponentAddition");
    registry.Add<Game::Mechanisms::ComponentMultiplier>("ComponentMultiplier");
    registry.Add<Game::Mechanisms::ComponentSubtraction>("ComponentSubtraction");
    registry.Add<Game::Mechanisms::HideLabelChanger>("HideLabelChanger");
    // Roulette wheel.
    registry.Add<Game::Mechanisms::RouletteObject>("RouletteObject");
    // Water and liquids.
    registry.Add<Game::Mechanisms::WaterDropObject>("WaterDropObject");
    registry.Add<Game::Mechanisms::WaterBackgroundObject>("WaterBackgroundObject");
    registry.Add<Game::Mechanisms::LevelWaterPot>("LevelWaterPot");
    registry.Add<Game::Mechanisms::StandpipeObject>("StandpipeObject");
    // Ice and electricity.
    registry.Add<Game::Mechanisms::IceZone>("IceZone");
    registry.Add<Game::Mechanisms::IceZoneEffect>("IceZoneEffect");
    registry.Add<Game::Mechanisms::Icicle>("Icicle");
    registry.Add<Game::Mechanisms::IcicleView>("IcicleView");
    registry.Add<Game::Mechanisms::ElectricDischarger>("ElectricDischarger");
    registry.Add<Game::Mechanisms::ElectricDischargerResizer>("ElectricDischargerResizer");
    // Ropes and their cutter.
    registry.Add<Game::Map::BowlMovingHandlesObject>("BowlMovingHandlesObject");
    registry.Add<Game::Map::RopeController>("RopeController");
    registry.Add<Game::Map::BowlMovingHandleEditorSelect>("BowlMovingHandleEditorSelect");
    // The hose and its handles.
    registry.Add<Game::Mechanisms::HoseController>("HoseController");
    registry.Add<Game::Mechanisms::HoseSegment>("HoseSegment");
    registry.Add<Game::Mechanisms::HoseHandleController>("HoseHandleController");
    // The breakable chain of the gates family.
    registry.Add<Game::Mechanisms::Chain>("Chain");
    // The magnetic platform.
    registry.Add<Game::Map::MagneticPlatformObject>("MagneticPlatformObject");
    registry.Add<Game::Map::MagneticPlatformButtonObject>("MagneticPlatformButtonObject");
    registry.Add<Game::Map::MagneticPlatformForceField>("MagneticPlatformForceField");
    registry.Add<Game::Map::MagneticPlatformMeshes>("MagneticPlatformMeshes");
    registry.Add<Game::Map::MagneticPlatformArrows>("MagneticPlatformArrows");
    registry.Add<Game::Map::MagneticPlatformArrow>("MagneticPlatformArrow");
    registry.Add<Game::Map::MagneticPlatformParticles>("MagneticPlatformParticles");
    // The level flow: the level, chunk and decor roots and the pot.
    registry.Add<Game::Map::Level>("Level");
    registry.Add<Game::Map::LevelBonus>("LevelBonus");
    registry.Add<Game::Map::Chunk>("Chunk");
    registry.Add<Game::Map::LevelCameraSettings>("LevelCameraSettings");
    registry.Add<Game::Map::LevelTapOnSwitcher>("LevelTapOnSwitcher");
    registry.Add<Game::Map::LevelDecor>("LevelDecor");
    registry.Add<Game::Map::CompleteTriggerListener>("CompleteTriggerListener");
    registry.Add<Game::LevelComplete::CompletePointView>("CompletePointView");
    registry.Add<Game::Map::TempFinishFlower>("TempFinishFlower");
    registry.Add<Game::Map::FinishPlantHolder>("FinishPlantHolder");
    registry.Add<Game::Map::CatLeafIkController>("CatLeafIkController");
    registry.Add<Game::Map::MovingPlatformsAnimator>("MovingPlatformsAnimator");
    registry.Add<Game::Map::SunDrop>("SunDrop");
    registry.Add<Game::Map::FinishConfetti>("FinishConfetti");
    registry.Add<Game::Map::CameraMotionBlur>("CameraMotionBlur");
    registry.Add<Game::Map::StartPin>("StartPin");
    registry.Add<Game::Map::CameraForWaterSetup>("CameraForWaterSetup");
    registry.Add<Game::Map::CameraFloater>("CameraFloater");
    registry.Add<Game::Map::CameraCounter>("CameraCounter");
    // Colours that animate on level objects.
    registry.Add<AnimatedMaterial>("AnimatedMaterial");
    registry.Add<Fizzwick::Rendering::ShaderPropertyEditing>("ShaderPropertyEditing");
    registry.Add<Game::Particles::ParticlesTrailsAnim>("ParticlesTrailsAnim");
    // Level objects: chest-key spots, the puzzle piece, extra failure conditions.
    registry.Add<Game::Map::ChestKeyObject>("ChestKeyObject");
    registry.Add<Game::Rooms::PuzzlePieceLevelObject>("PuzzlePieceLevelObject");
    registry.Add<Game::Map::LevelFailedAdditionalConditions>("LevelFailedAdditionalConditions");
    // The in-level mechanism hints (game/level): a controller beside a tappable mechanism.
    registry.Add<Game::MainMenu::TutorialLayout::MagnetTutorialController>("MagnetTutorialController");
    registry.Add<Game::MainMenu::TutorialLayout::GlassTutorialController>("GlassTutorialController");
    registry.Add<Game::MainMenu::TutorialLayout::PushpinTutorialController>("PushpinTutorialController");
    registry.Add<Game::MainMenu::TutorialLayout::RetractingSpikesTutorialController>(
        "RetractingSpikesTutorialController");
    // Notices of the level screen (game/menus).
    registry.Add<Game::MainMenu::NotEnoughInfoController>("NotEnoughInfoController");
    // The in-level hand guides (game/menus): a hand along a path, a finger dragging one thing onto another.
    registry.Add<Game::MainMenu::TutorialLayout::TutorHandObject>("TutorHandObject");
    registry.Add<Game::MainMenu::TutorialLayout::MovingFingerTutorial>("MovingFingerTutorial");
    // What one level, chunk or decor file may hold: the balls the ball pool
    // can take back (its most is 150), and bodies, colliders and joints well
    // above the busiest shipped level (56 bodies, 65 colliders, 4 joints)
    // and within a frame's physics budget.
    registry.LimitPerFile("balls", 150, {"BallObject", "BigBall"});
    // Measured against the busiest level named above, 400 bodies is about seven times its 56, and
    // the 1000 colliders below are about fifteen times its 65. Levels therefore have room to grow,
    // while a file with a runaway count still meets a bound.
    registry.LimitPerFile("physics bodies", 400, {"Rigidbody2D"});
    // All five 2D collider types registered by the engine function are counted as one sum, so 600
    // circles and 400 boxes fill it. A shape missing from this list would escape the limit
    // altogether.
    registry.LimitPerFile(
        "2D colliders", 1000,
        {"CircleCollider2D", "BoxCollider2D", "CapsuleCollider2D", "EdgeCollider2D", "PolygonCollider2D"});
    // The four joint types share a single sum of 200, fifty times the 4 joints of the busiest
    // level. The first argument is only a label for the group and not a registered name, unlike
    // the strings in the braces.
    registry.LimitPerFile("joints", 200,
                          {"DistanceJoint2D", "FixedJoint2D", "HingeJoint2D", "SpringJoint2D"});
}

// Passes the world on to LayersController, which holds the layer names, so this function has no
// list of its own to keep in step. It acts on one world only: each further world needs its own
// call, and it neither needs nor changes a component registry.
void InstallGameLayerNames(eng::World& world)
{
    Game::Mechanisms::LayersController::InstallLayerNames(world);
}
