/*
 * Turns a type's describe() into a TypeInfo table: each field becomes read, write and copy
 * closures, and each operation an invoke closure, all taking the object as void*. For a component,
 * the registration macro builds that table on first use and adds it to TypeRegistry. Records use
 * the same describe() but are reached through FieldTraits, which passes their table to readRecord,
 * writeRecord and copyRecord. Component pointers must enter these closures as Component*, because
 * self() casts back from that type.
 */
#pragma once
// Declaring a component type, once, in its .cpp:
//
//   void Coin::describe(eng::TypeBuilder<Coin>& t) {
//       t.field("coinToAdd", &Coin::coinToAdd);   // the member initialiser is the default
//       t.field("soundCollect", &Coin::soundCollect);
//       t.call("Collect", &Coin::Collect);          // callable by name, no argument or one
//   }
//   ENG_REGISTER_COMPONENT(Coin)
//
// Records (plain structs used as field values) declare a static describe the same way and need no
// registration. A derived component lists its base with t.base<Base>() to inherit its table.
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Sequence.h"
#include "platform/scene/TypeInfo.h"

#include <string>
#include <type_traits>

namespace eng {

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The closures capture the member pointer and name by value, since they live on in the table
    // after this call returns.
    template <class F> TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member, name](void* owner, const Json& j, LoadContext& ctx) {
            try {
                FieldTraits<F>::read(j, self(owner)->*member, ctx);
            } catch (const nlohmann::json::exception& e) {
                throw ContentError("field '" + name + "': " + e.what());
            } catch (const ContentError& e) {
                // Puts this field's name in front of a deeper message, so an error from a nested
                // reader keeps its path, as in "field 'a': field 'b': ...".
                throw ContentError("field '" + name + "': " + e.what());
            }
        };
        f.write = [member](const void* owner) { return FieldTraits<F>::write(self(const_cast<void*>(owner))->*member); };
        f.copy = [member](const void* from, void* to, const CopyContext& ctx) {
            FieldTraits<F>::copy(self(const_cast<void*>(from))->*member, self(to)->*member, ctx);
        };
        // Replacing in place keeps the field's position in the table and its name unique.
        for (auto& existing : info_.fields)
            if (existing.name == name) {
                existing = std::move(f); // a derived type may re-declare a base field
                return *this;
            }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& executionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

    // Inherits the fields, operations and execution order of a registered base component.
    template <class B> TypeBuilder& base() {
        // Call base() before the other builder calls in describe(): it overwrites the execution
        // order and operations of the same name, and appends base fields without looking for
        // duplicates.
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        // Asking through staticType() builds the base table if needed, so the order in which .cpp
        // files are initialised does not matter.
        const TypeInfo& b = B::staticType();
        info_.base = &b;
        info_.executionOrder = b.executionOrder;
        // The copied closures still cast to B, which works on a derived object because they start
        // from its Component pointer.
        for (auto& f : b.fields) info_.fields.push_back(f);
        for (auto& [name, op] : b.operations) info_.operations[name] = op;
        return *this;
    }

    // An operation callable by name: void or Sequence (started as a timed sequence), with no
    // parameter or one of bool, int, float, std::string, SceneObject*.
    template <class R> TypeBuilder& call(std::string name, R (T::*fn)()) {
        // An argument sent to an operation without a parameter is ignored.
        add(name, "", [fn](T* s, const CallArg&) { return run(s, [&] { return (s->*fn)(); }); });
        return *this;
    }
    template <class R, class A> TypeBuilder& call(std::string name, R (T::*fn)(A)) {
        using P = std::decay_t<A>;
        add(name, argumentName<P>(), [fn](T* s, const CallArg& arg) {
            auto v = convert<P>(arg);
            // An argument that does not convert leaves the method uncalled, and false tells the
            // caller so.
            if (!v) return false;
            return run(s, [&] { return (s->*fn)(*v); });
        });
        return *this;
    }

private:
    // With several bases, the Component part may sit at another address than the T, so the cast
    // must go back through Component*. Records arrive as plain T pointers.
    static T* self(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(owner));
        else return static_cast<T*>(owner);
    }

    template <class F> static bool run(T* s, F&& f) {
        using R = decltype(f());
        if constexpr (std::is_same_v<R, Sequence>) {
            static_assert(std::is_base_of_v<Component, T>, "only components run sequences");
            // The coroutine starts suspended and its Sequence destroys it when dropped, so it must
            // be handed over here for its body to run.
            s->startSequence(f());
        } else {
            f();
        }
        return true;
    }

    // An unsupported parameter type stops the build here, so the final branch of convert() is left
    // with SceneObject* alone.
    template <class P> static const char* argumentName() {
        if constexpr (std::is_same_v<P, bool>) return "bool";
        else if constexpr (std::is_same_v<P, int>) return "int";
        else if constexpr (std::is_same_v<P, float>) return "float";
        else if constexpr (std::is_same_v<P, std::string>) return "string";
        else if constexpr (std::is_same_v<P, SceneObject*>) return "object";
        else static_assert(sizeof(P) == 0, "unsupported operation parameter type");
    }
    template <class P> static auto convert(const CallArg& a) {
        if constexpr (std::is_same_v<P, bool>) return a.asBool();
        else if constexpr (std::is_same_v<P, int>) return a.asInt();
        else if constexpr (std::is_same_v<P, float>) return a.asFloat();
        else if constexpr (std::is_same_v<P, std::string>) return a.asString();
        else return a.asObject();
    }

    template <class F> void add(const std::string& name, const char* argument, F invoke) {
        OperationInfo op;
        op.name = name;
        op.argument = argument;
        op.invoke = [invoke](void* owner, const CallArg& arg) { return invoke(self(owner), arg); };
        // One entry per name: a later call() with the same name replaces the earlier one,
        // inherited ones included.
        info_.operations[name] = std::move(op);
    }

    TypeInfo& info_;
};

namespace detail {

template <class T> TypeInfo buildComponentType(const char* name) {
    TypeInfo info;
    info.name = name;
    // Abstract types and those without a default constructor get no factory, yet can still be
    // registered and serve as a base.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    // Also true for objects of types derived from T.
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> builder(info);
    T::describe(builder);
    return info;
}

template <class T> void buildRecord(TypeInfo& info) {
    TypeBuilder<T> builder(info);
    T::describe(builder);
}

void readRecord(const TypeInfo& type, void* record, const Json& j, LoadContext& ctx);
Json writeRecord(const TypeInfo& type, const void* record);
void copyRecord(const TypeInfo& type, const void* from, void* to, const CopyContext& ctx);

} // namespace detail

template <RecordType T> void FieldTraits<T>::read(const Json& j, T& out, LoadContext& ctx) {
    detail::readRecord(detail::recordType<T>(), &out, j, ctx);
}
template <RecordType T> Json FieldTraits<T>::write(const T& v) { return detail::writeRecord(detail::recordType<T>(), &v); }
template <RecordType T> void FieldTraits<T>::copy(const T& from, T& to, const CopyContext& ctx) {
    detail::copyRecord(detail::recordType<T>(), &from, &to, ctx);
}

} // namespace eng

// Use it in the type's own namespace with a plain name, as the name is pasted into a variable. The
// function-local static gives the table one lasting address, which the registry keeps. The comma
// expression turns add() into an initialiser, so registration happens during static
// initialisation.
#define ENG_REGISTER_COMPONENT(Type)                                                         \
    const ::eng::TypeInfo& Type::staticType() {                                              \
        static const ::eng::TypeInfo info = ::eng::detail::buildComponentType<Type>(#Type);  \
        return info;                                                                         \
    }                                                                                        \
    namespace {                                                                              \
    [[maybe_unused]] const bool engRegistered##Type = (::eng::TypeRegistry::add(Type::staticType()), true); \
    }
