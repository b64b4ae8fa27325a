// Bullet's broadphase and dynamics world as the physics world uses them (PhysicsWorld.cpp says why).
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace ls {

// Bullet's tree broadphase, taking a collider's padded box from the start: Bullet would give a
// new proxy its exact box, and the padded one told straight after would move the new leaf
// through the tree a second time.
struct PaddedBroadphase : btDbvtBroadphase {
    const btVector3* nextMin = nullptr;
    const btVector3* nextMax = nullptr;
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override {
        if (nextMin)
            return btDbvtBroadphase::createProxy(*nextMin, *nextMax, shapeType, user, group, mask, dispatcher);
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, user, group, mask, dispatcher);
    }
};

// Bullet's dynamics world with its per-step walks over every object cut to the objects they can
// concern. Every collider here is a static object that never wakes (nothing activates a static
// object) and every rigid body is dynamic, never kinematic: the bounds to refresh are the awake
// bodies', the islands are made of the bodies, each taken in the order Bullet's own walks meet
// them (their index in the world), and there is no kinematic state to save.
// With `stock` set, Bullet's own walks run instead: the suite steps one scene both ways and
// expects the same outcome.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    btAlignedObjectArray<btCollisionObject*> awake;
    bool stock = false;

    // Sorts a few bodies by their index in the world (an insertion sort: the list is short and
    // nearly always in order already).
    static void inWorldOrder(btAlignedObjectArray<btCollisionObject*>& objects) {
        for (int k = 1; k < objects.size(); ++k)
            for (int j = k; j > 0 && objects[j - 1]->getWorldArrayIndex() > objects[j]->getWorldArrayIndex(); --j)
                objects.swap(j - 1, j);
    }

    void updateAabbs() override {
        if (m_forceUpdateAllAabbs || stock) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        awake.resize(0);
        for (int k = 0; k < m_nonStaticRigidBodies.size(); ++k)
            if (m_nonStaticRigidBodies[k]->isActive()) awake.push_back(m_nonStaticRigidBodies[k]);
        // In the world's order, as Bullet's walk over all objects does it.
        inWorldOrder(awake);
        for (int k = 0; k < awake.size(); ++k) updateSingleAabb(awake[k]);
    }

    void saveKinematicState(btScalar dt) override {
        if (stock) btDiscreteDynamicsWorld::saveKinematicState(dt);
    }

    // The islands, as Bullet's island manager works them out, over the bodies alone: a static
    // object takes no part but to be marked as in no island (done once, when it is added).
    btAlignedObjectArray<btCollisionObject*> bodies;
    void calculateSimulationIslands() override {
        if (stock) {
            btDiscreteDynamicsWorld::calculateSimulationIslands();
            return;
        }
        bodies.resize(0);
        for (int k = 0; k < m_nonStaticRigidBodies.size(); ++k) bodies.push_back(m_nonStaticRigidBodies[k]);
        inWorldOrder(bodies);
        btSimulationIslandManager& islands = *getSimulationIslandManager();
        int index = 0;
        for (int k = 0; k < bodies.size(); ++k) {
            btCollisionObject* o = bodies[k];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(btScalar(1.));
        }
        islands.initUnionFind(index);
        islands.findUnions(getDispatcher(), this);
        for (int k = 0; k < m_predictiveManifolds.size(); ++k) {
            const btCollisionObject* a = m_predictiveManifolds[k]->getBody0();
            const btCollisionObject* b = m_predictiveManifolds[k]->getBody1();
            if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
                islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
        for (int k = 0; k < m_constraints.size(); ++k) {
            btTypedConstraint* c = m_constraints[k];
            if (!c->isEnabled()) continue;
            const btRigidBody* a = &c->getRigidBodyA();
            const btRigidBody* b = &c->getRigidBodyB();
            if (!a->isStaticOrKinematicObject() && !b->isStaticOrKinematicObject())
                islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
        }
        index = 0;
        for (int k = 0; k < bodies.size(); ++k) {
            btCollisionObject* o = bodies[k];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(islands.getUnionFind().find(index));
                islands.getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }
};

}  // namespace ls
